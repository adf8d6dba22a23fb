#include "pictake/png/match_length.h"

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_MATCH_LENGTH)

uint16_t png_match_length(const uint8_t* from, const uint8_t* here, uint16_t n, uint16_t limit)
{
    while (n < limit && from[n] == here[n]) {
        ++n;
    }
    return n;
}

namespace {

void try_candidate(MatchSearch& m, const uint8_t* from, uint16_t distance)
{
    const uint8_t* here = m.here;
    if (from[m.best] == here[m.best] && from[0] == here[0] && from[1] == here[1]) {
        uint16_t n = png_match_length(from, here, 2, m.limit);
        if (n > m.best) {
            m.best = n;
            m.distance = distance;
        }
    }
}

}

void png_near_search(MatchSearch* search)
{
    MatchSearch& m = *search;
    for (uint16_t k = 0; k < kNearCount && kNear[k] <= m.x && m.best < m.enough; ++k) {
        try_candidate(m, m.here - kNear[k], kNear[k]);
    }
    if (m.above != 0 && m.best < m.enough) {
        try_candidate(m, m.above, kLineDistance);
    }
    if (m.above_two != 0 && m.best < m.enough) {
        try_candidate(m, m.above_two, 2 * kLineDistance);
    }
}

#endif
