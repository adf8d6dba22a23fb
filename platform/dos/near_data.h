// Our own data as the far address that DOS and the block moves take: DS
// (the program's one segment) and a near pointer's offset in it.
#pragma once

#include <stdint.h>

uint16_t data_segment();
// clang-format off
#pragma aux data_segment = "mov ax, ds" __value [__ax] __modify exact [__ax]
// clang-format on

inline uint16_t near_offset(const void* p)
{
    return reinterpret_cast<uint16_t>(p);
}
