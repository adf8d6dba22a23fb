#include "pictake/rle/rle8.h"

#include "runtime/string.h"

// How a line is cut into pieces. At each point the run of equal indices
// there is measured: five or more become encoded runs (up to 255 a piece;
// a rest shorter than five begins a stretch). Otherwise a stretch starts,
// which takes in shorter runs and ends where a run of five begins (also one
// that a cut would split), after 254 indices, or at the end of the line. A
// stretch is written in absolute mode, or as its runs one by one where that
// is shorter (four-pixel stripes, dithering; always for one or two indices,
// which absolute mode cannot hold).
//
// The bound: a stretch of n indices costs at most n + 3 (two code bytes and
// a pad byte), and the run of five or more that ends it costs 2, so the two
// together cost no more than the indices they cover; a run without a stretch
// before it costs 2 for five or more. What is left over is the last stretch
// of the line (at most 3 above its size), each stretch cut at 254 (2 above
// its size, no pad for an even count; at most width / 254 of them) and the
// end-of-line code: width + 2 * (width / 254) + 5 in all. Cutting at 254
// rather than 255 keeps noise at 648 bytes a 640-pixel line, not 650.

#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_RLE8)
namespace {

const uint16_t kShortestRun = 5;
const uint16_t kLongestRun = 255;
const uint16_t kLongestStretch = 254;

// The end of the run of value that goes on at q, at most at stop.
const uint8_t* run_end(const uint8_t* q, const uint8_t* stop, uint8_t value)
{
    while (q != stop && *q == value) {
        ++q;
    }
    return q;
}

uint8_t* put_run(uint8_t* out, uint16_t count, uint8_t value)
{
    out[0] = static_cast<uint8_t>(count);
    out[1] = value;
    return out + 2;
}

// The stretch of count indices at p, holding runs runs (each shorter than
// five), as those runs or in absolute mode, whichever is shorter; absolute
// mode is padded to a word.
uint8_t* put_stretch(uint8_t* out, const uint8_t* p, uint16_t count, uint16_t runs)
{
    if (count < 3 || 2 * runs < count + 2 + (count & 1)) {
        while (count > 0) {
            uint16_t n = 1;
            while (n < count && p[n] == p[0]) {
                ++n;
            }
            out = put_run(out, n, p[0]);
            p += n;
            count = static_cast<uint16_t>(count - n);
        }
        return out;
    }
    out = put_run(out, 0, static_cast<uint8_t>(count));
    rt::memcpy(out, p, count);
    out += count;
    if ((count & 1) != 0) {
        *out++ = 0;
    }
    return out;
}

}

uint16_t rle8_encode_line(const uint8_t* line, uint16_t width, uint8_t* out)
{
    uint8_t* o = out;
    const uint8_t* end = line + width;
    const uint8_t* p = line;
    while (p != end) {
        uint8_t value = *p;
        const uint8_t* q = run_end(p + 1, end, value);
        uint16_t n = static_cast<uint16_t>(q - p);
        if (n >= kShortestRun) {
            while (n >= kShortestRun) {
                uint16_t piece = n > kLongestRun ? kLongestRun : n;
                o = put_run(o, piece, value);
                p += piece;
                n = static_cast<uint16_t>(n - piece);
            }
            if (n == 0) {
                continue;
            }
        }
        // A stretch from p: it takes in runs shorter than five and ends
        // before a run of five, after 254 indices or at the end of the line.
        // same counts the equal indices that end it so far, runs its runs.
        const uint8_t* stop = end - p > kLongestStretch ? p + kLongestStretch : end;
        uint16_t same = n;
        uint16_t runs = 1;
        while (q != stop) {
            uint8_t v = *q;
            if (v != value) {
                value = v;
                same = 1;
                ++runs;
            } else if (++same == kShortestRun) {
                q -= kShortestRun - 1;
                --runs;
                break;
            }
            ++q;
        }
        if (q == stop && q != end && *q == value) {
            // Cut at 254 inside a run: the run leaves the stretch whole when
            // it reaches five with what follows the cut.
            uint16_t wanted = static_cast<uint16_t>(kShortestRun - same);
            const uint8_t* r = run_end(q, end - q > wanted ? q + wanted : end, value);
            if (r - q == wanted && same < static_cast<uint16_t>(q - p)) {
                q -= same;
                --runs;
            }
        }
        o = put_stretch(o, p, static_cast<uint16_t>(q - p), runs);
        p = q;
    }
    o = put_run(o, 0, 0);
    return static_cast<uint16_t>(o - out);
}
#endif

uint16_t rle8_end_of_bitmap(uint8_t* out)
{
    out[0] = 0;
    out[1] = 1;
    return RLE8_END_OF_BITMAP_SIZE;
}
