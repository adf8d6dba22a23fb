// What an INT 21h call answers: AX, and the carry flag that says it failed.
// The inline calls of platform/dos answer DX:AX with DX = FFFFh after a
// carry (SBB DX, DX right after the INT) and 0 otherwise. The calls that
// answer a far address in ES:BX share far_answer.
#pragma once

#include "platform/far.h"

#include <i86.h>
#include <stdint.h>

// INT 21h with AH and AL as given: ES:BX. (A #pragma aux binds a name outside a
// named namespace only.)
void __far* dos_call_es_bx(uint8_t ah, uint8_t al);
// clang-format off
#pragma aux dos_call_es_bx = \
    "int 21h" \
    __parm [__ah] [__al] \
    __value [__es __bx] \
    __modify exact [__ax __bx __es]
// clang-format on

namespace dos_call {

// INT 21h AH = function (AL = al) for a call that answers ES:BX: AH = 34h
// the InDOS flag, 35h a vector, 52h the list of lists.
inline FarPtr far_answer(uint8_t function, uint8_t al = 0)
{
    void __far* p = dos_call_es_bx(function, al);
    return FarPtr::at(FP_SEG(p), FP_OFF(p));
}

inline bool failed(uint32_t answer)
{
    return (answer >> 16) != 0;
}

inline uint16_t ax(uint32_t answer)
{
    return static_cast<uint16_t>(answer);
}

// 0 on success, else the DOS error code.
inline uint16_t error(uint32_t answer)
{
    return failed(answer) ? ax(answer) : 0;
}

}
