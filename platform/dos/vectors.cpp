#include "platform/vectors.h"

#include "platform/dos/dos_call.h"

namespace {

// INT 21h AH = 25h, AL = number, DS:DX = handler.
void set_vector(uint8_t number, uint16_t segment, uint16_t offset);
// clang-format off
#pragma aux set_vector = \
    "push ds" \
    "mov ds, cx" \
    "mov ah, 25h" \
    "int 21h" \
    "pop ds" \
    __parm [__al] [__cx] [__dx] \
    __modify exact [__ax]
// clang-format on

}

FarPtr dos_get_vector(uint8_t number)
{
    // INT 21h AH = 35h, AL = number.
    return dos_call::far_answer(0x35, number);
}

void dos_set_vector(uint8_t number, FarPtr handler)
{
    set_vector(number, handler.segment, handler.offset);
}
