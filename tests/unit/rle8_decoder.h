// A reference decoder of BI_RLE8 picture data, written from the BMP format's
// description and strict where a reader may be lenient: every piece must
// stay inside its line, absolute mode needs 3 or more indices and a pad byte
// of 0 after an odd count, every line must be filled to its width and then
// ended with its end-of-line code (a reader may take an early end-of-line
// as "the rest is 0", but our encoder writes every pixel, so an early one
// here is a lost run), the picture must end with end-of-bitmap and nothing
// may follow it. A delta is decoded but counted, since our encoder never
// writes one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Rle8Decoded {
    std::string error; // empty when the data decoded
    std::vector<uint8_t> pixels; // width * height indices, bottom line first; unset pixels 0
    size_t deltas = 0;
    size_t lines_ended = 0; // end-of-line codes
};

// Decodes data as height lines of width pixels, bottom line first.
inline Rle8Decoded rle8_decode(const uint8_t* data, size_t size, size_t width, size_t height)
{
    Rle8Decoded d;
    d.pixels.assign(width * height, 0);
    size_t at = 0;
    size_t x = 0;
    size_t y = 0;
    auto fail = [&d, &at](const std::string& what) {
        d.error = what + " at byte " + std::to_string(at);
        return d;
    };
    for (;;) {
        if (at + 2 > size) {
            return fail("data end without end-of-bitmap");
        }
        uint8_t first = data[at];
        uint8_t second = data[at + 1];
        if (first != 0) {
            if (y >= height || x + first > width) {
                return fail("encoded run past the line");
            }
            for (size_t i = 0; i < first; ++i) {
                d.pixels[y * width + x++] = second;
            }
            at += 2;
            continue;
        }
        if (second == 0) { // end of line
            if (y >= height) {
                return fail("end-of-line after the last line");
            }
            if (x != width) {
                return fail("end-of-line before the line is full");
            }
            ++d.lines_ended;
            x = 0;
            ++y;
            at += 2;
            continue;
        }
        if (second == 1) { // end of bitmap
            at += 2;
            if (at != size) {
                return fail("bytes after end-of-bitmap");
            }
            if (y != height || x != 0) {
                return fail("end-of-bitmap before the last line was ended");
            }
            return d;
        }
        if (second == 2) { // delta: right dx, up dy
            if (at + 4 > size) {
                return fail("truncated delta");
            }
            x += data[at + 2];
            y += data[at + 3];
            ++d.deltas;
            at += 4;
            if (x > width || y > height) {
                return fail("delta past the picture");
            }
            continue;
        }
        // Absolute mode: second indices, padded to a word.
        size_t padded = second + (second & 1);
        if (at + 2 + padded > size) {
            return fail("truncated absolute run");
        }
        if (y >= height || x + second > width) {
            return fail("absolute run past the line");
        }
        if (padded != second && data[at + 2 + second] != 0) {
            return fail("pad byte not 0");
        }
        for (size_t i = 0; i < second; ++i) {
            d.pixels[y * width + x++] = data[at + 2 + i];
        }
        at += 2 + padded;
    }
}
