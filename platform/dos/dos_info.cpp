#include "platform/dos_info.h"

FarPtr dos_dbcs_table()
{
    // DOS answers DS:SI; a DOS without the function leaves them unchanged, so
    // SI starts at a zero word of ours and such a DOS reads as "no ranges".
    static const uint16_t no_ranges = 0;
    uint16_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&no_ranges));
    uint16_t segment;
    asm volatile("pushw %%ds\n\t"
                 "movw $0x6300, %%ax\n\t"
                 "int $0x21\n\t"
                 "movw %%ds, %%bx\n\t"
                 "popw %%ds"
                 : "+S"(si), "=b"(segment)
                 :
                 : "ax", "cc", "memory");
    return FarPtr::at(segment, si);
}
