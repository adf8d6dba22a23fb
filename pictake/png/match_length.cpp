#include "pictake/png/match_length.h"

#include "platform/pc98.h"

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

void png_match_search(MatchSearch* search)
{
    MatchSearch& m = *search;
    const uint16_t x = m.x;
    m.best = kMinMatch - 1;
    m.distance = 0;
    m.limit = static_cast<uint16_t>(pc98::kScreenWidth - x);
    if (m.limit > kMaxMatch) {
        m.limit = kMaxMatch;
    }
    if (m.limit < kMinMatch) {
        return;
    }
    m.enough = m.limit < kGoodMatch ? m.limit : kGoodMatch;
    m.here = m.line + x;
    m.above_at = m.above != 0 ? m.above + x : 0;
    m.above_two_at = m.above_two != 0 ? m.above_two + x : 0;
    for (uint16_t k = 0; k < kNearCount && kNear[k] <= m.x && m.best < m.enough; ++k) {
        try_candidate(m, m.here - kNear[k], kNear[k]);
    }
    if (m.above_at != 0 && m.best < m.enough) {
        try_candidate(m, m.above_at, kLineDistance);
    }
    if (m.above_two_at != 0 && m.best < m.enough) {
        try_candidate(m, m.above_two_at, 2 * kLineDistance);
    }
    if (m.best >= m.enough) {
        return;
    }
    const uint8_t* here = m.here;
    uint16_t h = static_cast<uint16_t>(((here[0] * 33u + here[1]) * 33u + here[2]) & (kHashHeads - 1));
    uint16_t position = m.heads[h];
    m.heads[h] = static_cast<uint16_t>(m.stamp | m.x);
    uint16_t px = position & ((1u << kHashLineShift) - 1);
    uint16_t lines_back = static_cast<uint16_t>(
        static_cast<uint16_t>(m.stamp - (position & ~((1u << kHashLineShift) - 1))) >> kHashLineShift);
    if (px >= pc98::kScreenWidth) {
        return;
    }
    const uint8_t* from = 0;
    if (lines_back == 0) {
        from = px < m.x ? m.line + px : 0;
    } else if (lines_back == 1) {
        from = m.above != 0 ? m.above + px : 0;
    } else if (lines_back == 2) {
        from = m.above_two != 0 ? m.above_two + px : 0;
    }
    if (from == 0) {
        return;
    }
    uint16_t source_limit = static_cast<uint16_t>(pc98::kScreenWidth - px);
    if (source_limit < m.limit) {
        m.limit = source_limit;
    }
    if (m.best < m.limit) {
        try_candidate(m, from, static_cast<uint16_t>(lines_back * kLineDistance + m.x - px));
    }
}

#endif
