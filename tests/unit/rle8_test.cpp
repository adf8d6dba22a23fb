// The BI_RLE8 line encoder: the codes it writes for runs and literal
// stretches of each length that matters, its bound on noise and on patterns
// built to defeat it, whole pictures decoded back by the reference decoder,
// and the malformed data that decoder refuses.
#include "pictake/rle/rle8.h"
#include "rle8_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kSentinel = 0xA5;
const uint16_t kWidth = 640;

// Indices of which no two neighbours are equal, and none is 0 or 255 (the
// run values of the cases below): 1 to 251, in steps of 7.
Bytes noise(size_t count, size_t seed = 0)
{
    Bytes b;
    for (size_t i = 0; i < count; ++i) {
        b.push_back(static_cast<uint8_t>((seed + i) * 7 % 251 + 1));
    }
    return b;
}

Bytes run(size_t count, uint8_t value)
{
    return Bytes(count, value);
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeat(const Bytes& unit, size_t width)
{
    Bytes b;
    while (b.size() < width) {
        b.push_back(unit[b.size() % unit.size()]);
    }
    return b;
}

// Expected codes.
Bytes code_run(uint8_t count, uint8_t value)
{
    return Bytes { count, value };
}

Bytes code_absolute(const Bytes& indices)
{
    Bytes b { 0, static_cast<uint8_t>(indices.size()) };
    b = b + indices;
    if (indices.size() % 2 != 0) {
        b.push_back(0);
    }
    return b;
}

Bytes slice(const Bytes& b, size_t from, size_t count)
{
    return Bytes(
        b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

const Bytes kEndOfLine { 0, 0 };

// Encodes line into a buffer of its bound plus room filled with the
// sentinel; checks the bound, that nothing past the answer was written, and
// that the codes decode back to the line. Answers the codes.
Bytes encode_checked(const Bytes& line)
{
    const size_t bound = RLE8_LINE_BOUND(line.size());
    Bytes out(bound + 64, kSentinel);
    uint16_t size = rle8_encode_line(line.data(), static_cast<uint16_t>(line.size()), out.data());
    EXPECT_LE(size, bound) << "line of " << line.size();
    for (size_t i = size; i < out.size(); ++i) {
        if (out[i] != kSentinel) {
            ADD_FAILURE() << "byte " << i << " written past the answer " << size;
            break;
        }
    }
    out.resize(size);
    Bytes picture = out + Bytes { 0, 1 };
    Rle8Decoded d = rle8_decode(picture.data(), picture.size(), line.size(), 1);
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.deltas, 0u);
    EXPECT_EQ(d.pixels, line);
    return out;
}

struct Case {
    const char* name;
    Bytes line;
    Bytes expected; // without the end-of-line code
};

TEST(Rle8, RunsAndLiteralStretchesOfEachLength)
{
    const Bytes n = noise(300);
    const Bytes a = run(5, 0); // runs of five around a stretch end it
    const Bytes z = run(5, 255);
    const Case cases[] = {
        { "run of 1", run(1, 7), code_run(1, 7) },
        { "run of 2", run(2, 7), code_run(2, 7) },
        { "run of 3", run(3, 7), code_run(3, 7) },
        { "run of 255", run(255, 7), code_run(255, 7) },
        { "run of 256", run(256, 7), code_run(255, 7) + code_run(1, 7) },
        { "run of 257", run(257, 7), code_run(255, 7) + code_run(2, 7) },
        { "run of 640", run(640, 0), code_run(255, 0) + code_run(255, 0) + code_run(130, 0) },
        { "literal of 1", a + slice(n, 0, 1) + z, code_run(5, 0) + code_run(1, n[0]) + code_run(5, 255) },
        { "literal of 2", a + slice(n, 0, 2) + z,
            code_run(5, 0) + code_run(1, n[0]) + code_run(1, n[1]) + code_run(5, 255) },
        { "literal of 3, padded", a + slice(n, 0, 3) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 3)) + code_run(5, 255) },
        { "literal of 4", a + slice(n, 0, 4) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 4)) + code_run(5, 255) },
        { "literal of 254", a + slice(n, 0, 254) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 254)) + code_run(5, 255) },
        { "literal of 255: cut at 254", a + slice(n, 0, 255) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 254)) + code_run(1, n[254]) + code_run(5, 255) },
        { "literal of 256", a + slice(n, 0, 256) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 254)) + code_run(1, n[254]) + code_run(1, n[255])
                + code_run(5, 255) },
        { "literal of 257", a + slice(n, 0, 257) + z,
            code_run(5, 0) + code_absolute(slice(n, 0, 254)) + code_absolute(slice(n, 254, 3))
                + code_run(5, 255) },
        { "a run of 5 or more just before the cut at 254 stays whole", a + slice(n, 0, 252) + run(10, 255),
            code_run(5, 0) + code_absolute(slice(n, 0, 252)) + code_run(10, 255) },
        { "literal at the line's end, odd", a + slice(n, 0, 7),
            code_run(5, 0) + code_absolute(slice(n, 0, 7)) },
        { "a run of 4 stays in the stretch", slice(n, 0, 10) + run(4, 0) + slice(n, 10, 10),
            code_absolute(slice(n, 0, 10) + run(4, 0) + slice(n, 10, 10)) },
        { "a run of 5 ends it", slice(n, 0, 10) + run(5, 0) + slice(n, 10, 10),
            code_absolute(slice(n, 0, 10)) + code_run(5, 0) + code_absolute(slice(n, 10, 10)) },
        { "a stretch that is all one run of 3", run(3, 9) + z, code_run(3, 9) + code_run(5, 255) },
        { "a stretch of few runs goes as runs", run(4, 1) + run(4, 2) + run(3, 3) + z,
            code_run(4, 1) + code_run(4, 2) + code_run(3, 3) + code_run(5, 255) },
        { "a run of 5 that begins inside a stretch's last run", slice(n, 0, 3) + run(7, n[2]),
            code_run(1, n[0]) + code_run(1, n[1]) + code_run(8, n[2]) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode_checked(c.line), c.expected + kEndOfLine);
    }
}

TEST(Rle8, WholeLinesOfPatterns)
{
    const Bytes n = noise(640);
    struct Pattern {
        const char* name;
        Bytes line;
        size_t size;
    } const patterns[] = {
        // Noise, the worst case: 254 + 254 + 132 in absolute mode, no pad.
        { "noise", n, 256 + 256 + 134 + 2 },
        { "alternating", repeat(Bytes { 16, 23 }, kWidth), 256 + 256 + 134 + 2 },
        { "pairs", repeat(Bytes { 16, 16, 23, 23 }, kWidth), 320 * 2 + 2 },
        // 160 runs, and one more where the first stretch is cut at 254, inside a run (508 is not).
        { "four-pixel stripes", repeat(Bytes { 16, 16, 16, 16, 23, 23, 23, 23 }, kWidth), 161 * 2 + 2 },
        { "eight-pixel stripes",
            repeat(Bytes { 16, 16, 16, 16, 16, 16, 16, 16, 23, 23, 23, 23, 23, 23, 23, 23 }, kWidth),
            80 * 2 + 2 },
        { "blank", run(kWidth, 0), 8 },
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(encode_checked(p.line).size(), p.size);
    }
    EXPECT_EQ(RLE8_LINE_BOUND(640), 649);
}

// Lines made of a stretch of l distinct indices and a run of r, repeated,
// and the same with the run's index taken from the stretch's last: the
// shapes that cost the most per pixel in each way of cutting. None may pass
// the bound, for each width that ends a cut in another place.
TEST(Rle8, BoundHoldsForStretchAndRunPatterns)
{
    size_t largest = 0;
    for (uint16_t width : { 1, 2, 3, 5, 253, 254, 255, 256, 508, 509, 640, 641, 1000 }) {
        for (size_t l = 0; l <= 12; ++l) {
            for (size_t r = 1; r <= 12; ++r) {
                for (int joined = 0; joined < 2; ++joined) {
                    Bytes unit = noise(l, l * 13 + r);
                    uint8_t value = joined != 0 && l > 0 ? unit.back() : 0;
                    Bytes line = repeat(unit + run(r, value), width);
                    SCOPED_TRACE("width " + std::to_string(width) + ", stretch " + std::to_string(l)
                        + ", run " + std::to_string(r));
                    size_t size = encode_checked(line).size();
                    if (width == kWidth && size > largest) {
                        largest = size;
                    }
                }
            }
        }
    }
    EXPECT_LE(largest, 648u) << "no pattern is worse than noise at 640";
}

// Random lines of several kinds at every width up to 700 and at 640 many
// times: few colours with runs of random lengths (text over one colour), runs
// around the cut points, and noise with repeats.
TEST(Rle8, RandomLinesStayInTheBoundAndDecodeBack)
{
    std::mt19937 random(1998);
    auto line_of = [&random](size_t width, int kind) {
        Bytes line;
        std::uniform_int_distribution<int> colour(0, kind == 0 ? 2 : 255);
        std::uniform_int_distribution<int> length(1, kind == 1 ? 300 : 6);
        while (line.size() < width) {
            size_t n = static_cast<size_t>(length(random));
            uint8_t v = static_cast<uint8_t>(colour(random));
            for (size_t i = 0; i < n && line.size() < width; ++i) {
                line.push_back(v);
            }
        }
        return line;
    };
    for (size_t width = 1; width <= 700; ++width) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE("width " + std::to_string(width) + ", kind " + std::to_string(kind));
            encode_checked(line_of(width, kind));
        }
    }
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        encode_checked(line_of(kWidth, i % 3));
    }
}

// A whole 640 x 400 picture as the writer puts it together: every line
// encoded after the one below it, then end-of-bitmap; the strict decoder
// finds each line ended and the same pixels.
TEST(Rle8, WholePictureDecodesToItsPixels)
{
    std::mt19937 random(98);
    const size_t height = 400;
    Bytes pixels;
    for (size_t y = 0; y < height; ++y) {
        Bytes line = y < 100 ? run(kWidth, static_cast<uint8_t>(16 + y / 25))
            : y < 200        ? repeat(Bytes { 0, 7, 7, 0, 0, 0, 255, 255, 0, 0, 0, 0 }, kWidth)
            : y < 300        ? noise(kWidth, y)
                             : Bytes();
        while (line.size() < kWidth) {
            line.push_back(static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 16));
        }
        pixels = pixels + line;
    }
    Bytes data(height * RLE8_LINE_BOUND(kWidth) + RLE8_END_OF_BITMAP_SIZE, kSentinel);
    size_t size = 0;
    for (size_t y = 0; y < height; ++y) {
        size += rle8_encode_line(&pixels[y * kWidth], kWidth, &data[size]);
    }
    size += rle8_end_of_bitmap(&data[size]);
    data.resize(size);
    Rle8Decoded d = rle8_decode(data.data(), data.size(), kWidth, height);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.lines_ended, height);
    EXPECT_EQ(d.pixels, pixels);
}

// The checks here and in the capture's tests are only as strict as the
// reference decoder: each stream below breaks one rule (the first decodes,
// to show the picture they are built on) and must be refused for that rule,
// not read leniently. Pictures of 4 x 2 pixels; an encoder that dropped a
// line's trailing run of 0 would write the early end-of-line of the second.
TEST(Rle8, ReferenceDecoderRefusesMalformedData)
{
    struct Malformed {
        const char* name;
        Bytes data;
        const char* error; // how the error begins; empty for the stream that decodes
    } const cases[] = {
        { "well formed", Bytes { 2, 7, 2, 0, 0, 0, 0, 3, 1, 2, 3, 0, 1, 9, 0, 0, 0, 1 }, "" },
        { "end-of-line before the line is full", Bytes { 2, 7, 0, 0, 4, 9, 0, 0, 0, 1 },
            "end-of-line before the line is full" },
        { "end-of-line on an empty line", Bytes { 0, 0, 4, 9, 0, 0, 0, 1 },
            "end-of-line before the line is full" },
        { "pad byte not 0", Bytes { 4, 7, 0, 0, 0, 3, 1, 2, 3, 0x55, 1, 9, 0, 0, 0, 1 }, "pad byte not 0" },
        { "encoded run past the line", Bytes { 5, 7, 0, 0, 3, 9, 0, 0, 0, 1 }, "encoded run past the line" },
        { "absolute run past the line", Bytes { 2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 4, 9, 0, 0, 0, 1 },
            "absolute run past the line" },
        { "truncated absolute run", Bytes { 4, 7, 0, 0, 0, 3, 1, 2 }, "truncated absolute run" },
        { "absolute run without its pad byte", Bytes { 4, 7, 0, 0, 0, 3, 1, 2, 3 },
            "truncated absolute run" },
        { "truncated delta", Bytes { 4, 7, 0, 0, 0, 2, 1 }, "truncated delta" },
        { "delta past the picture", Bytes { 0, 2, 5, 0, 0, 0, 4, 9, 0, 0, 0, 1 }, "delta past the picture" },
        { "end-of-line after the last line", Bytes { 4, 7, 0, 0, 4, 9, 0, 0, 0, 0, 0, 1 },
            "end-of-line after the last line" },
        { "run after the last line", Bytes { 4, 7, 0, 0, 4, 9, 0, 0, 1, 9, 0, 1 },
            "encoded run past the line" },
        { "last line without its end-of-line", Bytes { 4, 7, 0, 0, 4, 9, 0, 1 },
            "end-of-bitmap before the last line was ended" },
        { "a line missing", Bytes { 4, 7, 0, 0, 0, 1 }, "end-of-bitmap before the last line was ended" },
        { "no end-of-bitmap", Bytes { 4, 7, 0, 0, 4, 9, 0, 0 }, "data end without end-of-bitmap" },
        { "half a code at the end", Bytes { 4, 7, 0, 0, 4, 9, 0, 0, 0 }, "data end without end-of-bitmap" },
        { "bytes after end-of-bitmap", Bytes { 4, 7, 0, 0, 4, 9, 0, 0, 0, 1, 0, 0 },
            "bytes after end-of-bitmap" },
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        Rle8Decoded d = rle8_decode(c.data.data(), c.data.size(), 4, 2);
        EXPECT_EQ(d.error.substr(0, std::string(c.error).size()), c.error) << d.error;
        if (*c.error == '\0') {
            EXPECT_EQ(d.error, "");
            EXPECT_EQ(d.lines_ended, 2u);
            EXPECT_EQ(d.pixels, (Bytes { 7, 7, 0, 0, 1, 2, 3, 9 }));
        } else {
            EXPECT_NE(d.error, "");
        }
    }
}

}
