#include "platform/memblocks.h"

#include "platform/dos/dos_call.h"

namespace {

// INT 21h AH = 48h, BX = paragraphs: AX = segment.
uint32_t allocate(uint16_t paragraphs);
// clang-format off
#pragma aux allocate = \
    "mov ah, 48h" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__bx] \
    __value [__dx __ax] \
    __modify exact [__ax __bx __dx]
// clang-format on

}

uint16_t dos_allocate(uint16_t paragraphs, uint16_t* segment)
{
    uint32_t answer = allocate(paragraphs);
    if (!dos_call::failed(answer)) {
        *segment = dos_call::ax(answer);
    }
    return dos_call::error(answer);
}

FarPtr dos_list_of_lists()
{
    // INT 21h AH = 52h.
    return dos_call::far_answer(0x52);
}
