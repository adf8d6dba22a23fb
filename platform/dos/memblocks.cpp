#include "platform/memblocks.h"

uint16_t dos_allocate(uint16_t paragraphs, uint16_t* segment)
{
    uint16_t ax = 0x4800;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry), "+b"(paragraphs) : : "memory");
    if (carry) {
        return ax;
    }
    *segment = ax;
    return 0;
}

uint16_t dos_free(uint16_t segment)
{
    uint16_t ax = 0x4900;
    bool carry;
    asm volatile("pushw %%es\n\t"
                 "movw %w2, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "+a"(ax), "=@ccc"(carry)
                 : "r"(segment)
                 : "memory");
    return carry ? ax : 0;
}

FarPtr dos_list_of_lists()
{
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\t"
                 "movb $0x52, %%ah\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w0\n\t"
                 "popw %%es"
                 : "=r"(segment), "=b"(offset)
                 :
                 : "ax", "cc", "memory");
    return FarPtr::at(segment, offset);
}
