#include "pictake/png/match_length.h"

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_MATCH_LENGTH)

uint16_t png_match_length(const uint8_t* from, const uint8_t* here, uint16_t n, uint16_t limit)
{
    while (n < limit && from[n] == here[n]) {
        ++n;
    }
    return n;
}

#endif
