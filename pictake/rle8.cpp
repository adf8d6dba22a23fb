#include "pictake/rle8.h"

// How a line is cut into pieces. At each point the run of equal indices
// there is measured: five or more become one encoded run (up to 255, the
// rest measured again). Otherwise a stretch starts, which takes in shorter
// runs and ends where a run of five begins, after 254 indices, or at the
// end of the line. A stretch is written in absolute mode, or as its runs one
// by one where that is no longer (four-pixel stripes, dithering; always for
// one or two indices, which absolute mode cannot hold).
//
// The bound: a stretch of n indices costs at most n + 3 (two code bytes and
// a pad byte), and the run of five or more that ends it costs 2, so the two
// together cost no more than the indices they cover; a run without a stretch
// before it costs 2 for five or more. What is left over is the last stretch
// of the line (at most 3 above its size), each stretch cut at 254 (2 above
// its size, no pad for an even count; at most width / 254 of them) and the
// end-of-line code: width + 2 * (width / 254) + 5 in all. Cutting at 254
// rather than 255 keeps noise at 648 bytes a 640-pixel line, not 650.

namespace {

const uint16_t kShortestRun = 5;
const uint16_t kLongestRun = 255;
const uint16_t kLongestStretch = 254;

// The count of indices equal to line[at] from at on, at most 255.
uint16_t run_length(const uint8_t* line, uint16_t at, uint16_t width)
{
    uint16_t limit = static_cast<uint16_t>(width - at > kLongestRun ? at + kLongestRun : width);
    uint8_t value = line[at];
    uint16_t end = static_cast<uint16_t>(at + 1);
    while (end < limit && line[end] == value) {
        ++end;
    }
    return static_cast<uint16_t>(end - at);
}

uint8_t* put_run(uint8_t* out, uint16_t count, uint8_t value)
{
    out[0] = static_cast<uint8_t>(count);
    out[1] = value;
    return out + 2;
}

// The count indices at p as encoded runs, each shorter than 255.
uint8_t* put_runs(uint8_t* out, const uint8_t* p, uint16_t count)
{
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

// The count (3 to 255) indices at p in absolute mode, padded to a word.
uint8_t* put_absolute(uint8_t* out, const uint8_t* p, uint16_t count)
{
    *out++ = 0;
    *out++ = static_cast<uint8_t>(count);
    for (uint16_t i = 0; i < count; ++i) {
        *out++ = p[i];
    }
    if ((count & 1) != 0) {
        *out++ = 0;
    }
    return out;
}

}

uint16_t rle8_encode_line(const uint8_t* line, uint16_t width, uint8_t* out)
{
    uint8_t* o = out;
    uint16_t at = 0;
    while (at < width) {
        uint16_t run = run_length(line, at, width);
        if (run >= kShortestRun) {
            o = put_run(o, run, line[at]);
            at = static_cast<uint16_t>(at + run);
            continue;
        }
        // The stretch [at, end): same counts the equal indices that end it,
        // runs its runs. Its first run is the one just measured, shorter
        // than five, so a run of five found here starts after at.
        uint16_t end = static_cast<uint16_t>(at + 1);
        uint16_t same = 1;
        uint16_t runs = 1;
        while (end < width) {
            bool continues = line[end] == line[end - 1];
            if (continues && same + 1 == kShortestRun) {
                end = static_cast<uint16_t>(end - (kShortestRun - 1));
                --runs;
                break;
            }
            if (end - at == kLongestStretch) {
                break;
            }
            if (continues) {
                ++same;
            } else {
                same = 1;
                ++runs;
            }
            ++end;
        }
        uint16_t count = static_cast<uint16_t>(end - at);
        if (count < 3 || 2 * runs < count + 2 + (count & 1)) {
            o = put_runs(o, line + at, count);
        } else {
            o = put_absolute(o, line + at, count);
        }
        at = end;
    }
    o = put_run(o, 0, 0);
    return static_cast<uint16_t>(o - out);
}

uint16_t rle8_end_of_bitmap(uint8_t* out)
{
    out[0] = 0;
    out[1] = 1;
    return RLE8_END_OF_BITMAP_SIZE;
}
