// How far two runs of pixels agree: the match search's inner loop.
#pragma once

#include <stdint.h>

// The count of pixels from the start on that agree at from and here, at
// least n (the first n do, n <= limit) and at most limit. PICTAKE's is
// hand-written (pictake/png/match_length.asm), the host's is the loop in
// match_length.cpp; both answer the same.
extern "C" uint16_t png_match_length(const uint8_t* from, const uint8_t* here, uint16_t n, uint16_t limit);

// The match search for the pixels from x of line on, as far as the line's
// end or kMaxMatch (none: fewer than kMinMatch left): the distances of kNear
// within the line (those not before the line's start), the line above and
// the one above it at the same pixel (null where the picture has none), at
// distances kLineDistance and twice it, then the hash's latest position of
// the same three pixels (heads, kHashHeads of them; stamp is the line's
// number above kHashLineShift), which becomes x. A candidate must pass the
// best so far; a tie keeps the first, whose code is shorter. The search
// ends once best reaches kGoodMatch or the limit. The caller sets line,
// above, above_two, heads and stamp for a line, x for each search; best
// and distance (0: none) go out, the fields before them are the search's
// own.
struct MatchSearch {
    const uint8_t* here;
    const uint8_t* above_at;
    const uint8_t* above_two_at;
    uint16_t x;
    uint16_t limit;
    uint16_t enough;
    uint16_t best;
    uint16_t distance;
    const uint8_t* line;
    const uint8_t* above;
    const uint8_t* above_two;
    uint16_t* heads;
    uint16_t stamp;
    uint16_t hash_distance;
};
const uint16_t kMinMatch = 3;
const uint16_t kMaxMatch = 258;
// A match this long ends the search: longer ones save little, and every
// distance tried costs its compare.
const uint16_t kGoodMatch = 32;
// The periods of dithered art, and 64, which text repeats at on the
// bench's densest screens (5 % smaller there; 128 and 256 gain 2 % more
// but cost a try at every pixel each). pictake/png/match_length.asm has
// them written out.
const uint16_t kNear[] = { 1, 2, 4, 8, 16, 32, 64 };
const uint16_t kNearCount = sizeof(kNear) / sizeof(kNear[0]);
const uint16_t kLineDistance = 641;
const uint16_t kHashHeads = 512;
const uint16_t kHashLineShift = 10;
const uint16_t kNoPosition = 0xFFFF;
// PICTAKE's is hand-written (pictake/png/match_length.asm: the first two
// pixels of a candidate compared as one word), the host's is the loop in
// match_length.cpp; both answer the same.
extern "C" void png_match_search(MatchSearch* search);
