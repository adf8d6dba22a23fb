// How far two runs of pixels agree: the match search's inner loop.
#pragma once

#include <stdint.h>

// The count of pixels from the start on that agree at from and here, at
// least n (the first n do, n <= limit) and at most limit. PICTAKE's is
// hand-written (pictake/png/match_length.asm), the host's is the loop in
// match_length.cpp; both answer the same.
extern "C" uint16_t png_match_length(const uint8_t* from, const uint8_t* here, uint16_t n, uint16_t limit);
