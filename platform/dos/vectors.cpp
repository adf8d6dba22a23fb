#include "platform/vectors.h"

#include <i86.h>

namespace {

// INT 21h AH = 35h, AL = number: ES:BX.
void __far* get_vector(uint8_t number);
// clang-format off
#pragma aux get_vector = \
    "mov ah, 35h" \
    "int 21h" \
    __parm [__al] \
    __value [__es __bx] \
    __modify exact [__ax __bx __es]
// clang-format on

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
    void __far* p = get_vector(number);
    return FarPtr::at(FP_SEG(p), FP_OFF(p));
}

void dos_set_vector(uint8_t number, FarPtr handler)
{
    set_vector(number, handler.segment, handler.offset);
}
