#include "platform/vectors.h"

// AX goes in with the function and number and is the call's to change: an
// operand that the assembly overwrites must be an output too ("+a").

FarPtr dos_get_vector(uint8_t number)
{
    uint16_t ax = static_cast<uint16_t>(0x3500 | number);
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w1\n\t"
                 "popw %%es"
                 : "+a"(ax), "=r"(segment), "=b"(offset)
                 :
                 : "cc", "memory");
    return FarPtr::at(segment, offset);
}

void dos_set_vector(uint8_t number, FarPtr handler)
{
    uint16_t ax = static_cast<uint16_t>(0x2500 | number);
    asm volatile("pushw %%ds\n\t"
                 "movw %w1, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax)
                 : "r"(handler.segment), "d"(handler.offset)
                 : "cc", "memory");
}
