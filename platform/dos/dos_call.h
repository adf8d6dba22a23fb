// What an INT 21h call answers: AX, and the carry flag that says it failed.
// The inline calls of platform/dos answer DX:AX with DX = FFFFh after a
// carry (SBB DX, DX right after the INT) and 0 otherwise.
#pragma once

#include <stdint.h>

namespace dos_call {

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
