// The write-permission test, apart from the rest of the path handling: the
// capture asks it for every file name it builds, long after the command line
// was read.
#include "runtime/write_access.h"

#include "platform/files.h"

namespace rt {

write_access::Answer test_write_access(const char* path)
{
    uint16_t attributes = 0;
    uint16_t error = dos_get_attributes(path, &attributes);
    if (error == dos_error::kAccessDenied) {
        return write_access::Taken;
    }
    if (error != 0) {
        return write_access::Free;
    }
    return (attributes & kAttributeReadOnly) != 0 ? write_access::Taken : write_access::Usable;
}

}
