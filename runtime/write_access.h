// Whether a file may be written: the capture asks it before it creates one.
#pragma once

namespace rt {

namespace write_access {
enum Answer {
    Usable, // exists and may be written: writing replaces it
    Free, // no such file (or no such directory): creating may work
    Taken // exists read-only, or DOS denies access
};
}

// The write-permission test: queries the attributes (INT 21h 4300h). A
// directory without the read-only attribute counts as usable.
write_access::Answer test_write_access(const char* path);

}
