// The PNG encoder: pictures of lines built to stress each part of it (runs,
// noise, the periods of dithered art, lines equal to the one above, runs at
// the longest match's length, matches at the edges of the window and of the
// line, many chunks) read back by a strict reader whose inflate is zlib's,
// the checksums against known values, and a failed put at every step.
#include "pictake/png/checksum.h"
#include "pictake/png/deflate.h"
#include "pictake/png/match_length.h"
#include "pictake/png/palette_map.h"
#include "pictake/png/png_sink.h"
#include "pictake/scratch/buffers.h"
#include "picture_fixture.h"
#include "png_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
const uint16_t kWidth = pc98::kScreenWidth;
const uint16_t kHeight = pc98::kScreenHeight;

// The puts of one file, in memory; the put numbered refuse_at (from 1)
// fails and puts nothing. call is the step that made each put.
struct MemoryFile {
    Bytes bytes;
    int puts = 0;
    int refuse_at = 0;
    int step = 0;
    std::vector<int> put_steps;

    static bool put_near(void* target, const void* data, uint16_t count)
    {
        MemoryFile* self = static_cast<MemoryFile*>(target);
        ++self->puts;
        self->put_steps.push_back(self->step);
        if (self->puts == self->refuse_at) {
            return false;
        }
        const uint8_t* p = static_cast<const uint8_t*>(data);
        self->bytes.insert(self->bytes.end(), p, p + count);
        return true;
    }
    static bool refuse_over_start(void*, const void*, uint16_t) { return false; }
};

// A colour table whose every entry differs: entry i is blue i, green 255 - i,
// red i * 7.
BmpHeader test_header()
{
    BmpHeader header {};
    for (int i = 0; i < 256; ++i) {
        header.colour_table[i * 4] = static_cast<uint8_t>(i);
        header.colour_table[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        header.colour_table[i * 4 + 2] = static_cast<uint8_t>(i * 7);
    }
    return header;
}

struct Encoded {
    MemoryFile file;
    // The step whose call answered false (0: the header, 1 to 100 the takes,
    // 101 the finish), or -1 when all answered true.
    int failed_step = -1;
    uint32_t job_size = 0;
};

// Encodes picture (kWidth x kHeight indices, top line first) as the walker
// hands it to the sink: the header, then a band at a time in the band's
// buffer (rewritten between takes, as the walker does), then the finish.
Encoded encode(const Bytes& picture, int refuse_at = 0)
{
    Encoded e;
    e.file.refuse_at = refuse_at;
    FileSink sink = { &MemoryFile::put_near, &MemoryFile::refuse_over_start, &e.file };
    PictureJob job {};
    job.buffers = capture_buffers_at;
    job.file = &sink;
    job.display.height = kHeight;
    BmpHeader header = test_header();
    if (!put_png_start(job, header)) {
        e.failed_step = 0;
        return e;
    }
    uint8_t* band = reinterpret_cast<uint8_t*>(capture_buffers_at->band_line);
    const uint16_t kBands = kHeight / png_sink.lines;
    for (uint16_t b = 0; b < kBands; ++b) {
        e.file.step = 1 + b;
        std::memcpy(band, &picture[size_t(b) * png_sink.lines * kWidth], size_t(png_sink.lines) * kWidth);
        if (!png_sink.take(job, band)) {
            e.failed_step = e.file.step;
            return e;
        }
        std::memset(band, 0xEE, size_t(png_sink.lines) * kWidth);
    }
    e.file.step = 1 + kBands;
    if (!png_sink.finish(job)) {
        e.failed_step = e.file.step;
    }
    e.job_size = job.size;
    return e;
}

using LineMaker = std::function<Bytes(uint16_t y)>;

Bytes picture_of(const LineMaker& line)
{
    Bytes picture;
    for (uint16_t y = 0; y < kHeight; ++y) {
        Bytes l = line(y);
        picture.insert(picture.end(), l.begin(), l.end());
    }
    return picture;
}

// Noise of the colour table indices the picture sources make.
Bytes noise_line(uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes l(kWidth);
    for (uint8_t& v : l) {
        v = png_palette_sources[random() % kPngPaletteEntries];
    }
    return l;
}

// The colour table indices of the entries a file's lines hold.
Bytes table_indices(const Bytes& entries)
{
    Bytes indices;
    for (uint8_t e : entries) {
        indices.push_back(e < kPngPaletteEntries ? png_palette_sources[e] : 0xEE);
    }
    return indices;
}

// Indices b each mapped as map says (identity where map is empty).
const uint8_t* identity()
{
    static uint8_t map[256];
    for (int i = 0; i < 256; ++i) {
        map[i] = static_cast<uint8_t>(i);
    }
    return map;
}

Bytes periodic_line(uint16_t period, uint32_t seed)
{
    Bytes unit = noise_line(seed);
    Bytes l(kWidth);
    for (uint16_t x = 0; x < kWidth; ++x) {
        l[x] = unit[x % period];
    }
    return l;
}

// Runs of the given lengths, each of an index other than its neighbours'.
Bytes runs_line(const std::vector<uint16_t>& lengths, uint8_t first)
{
    Bytes l;
    uint16_t value = first;
    while (l.size() < kWidth) {
        for (uint16_t n : lengths) {
            l.insert(l.end(), n, png_palette_sources[value % kPngPaletteEntries]);
            value = static_cast<uint16_t>(value + 5);
        }
    }
    l.resize(kWidth);
    return l;
}

struct PictureCase {
    const char* name;
    LineMaker line;
};

const PictureCase kPictures[] = {
    { "all 0", [](uint16_t) { return Bytes(kWidth, 0); } },
    { "all 255", [](uint16_t) { return Bytes(kWidth, 255); } },
    { "all 16", [](uint16_t) { return Bytes(kWidth, 16); } },
    { "noise", [](uint16_t y) { return noise_line(y); } },
    { "period 2", [](uint16_t y) { return periodic_line(2, y); } },
    { "period 4", [](uint16_t y) { return periodic_line(4, y); } },
    { "period 8", [](uint16_t y) { return periodic_line(8, y); } },
    { "period 16", [](uint16_t y) { return periodic_line(16, y); } },
    { "period 3, 5, 17 and 33 by turns",
        [](uint16_t y) {
            return periodic_line((const uint16_t[]) { 3, 5, 17, 33 }[y % 4], y);
        } },
    { "period 64, 65 and 128 by turns",
        [](uint16_t y) {
            return periodic_line((const uint16_t[]) { 64, 65, 128 }[y % 3], y);
        } },
    // Each block of kBlockLines lines of another kind than the one before:
    // each block's codes are built from symbols the next does not send.
    { "a new kind of line at each block's start",
        [](uint16_t y) {
            uint16_t block = static_cast<uint16_t>(y / kBlockLines);
            switch (block % 3) {
            case 0:
                return noise_line(y);
            case 1:
                return Bytes(kWidth, png_palette_sources[block % kPngPaletteEntries]);
            default:
                return periodic_line(4, block);
            }
        } },
    { "the same period 2 everywhere", [](uint16_t) { return periodic_line(2, 7); } },
    { "checkerboard", [](uint16_t y) { return periodic_line(2, 1 + y % 2); } },
    { "noise lines twice each", [](uint16_t y) { return noise_line(y / 2); } },
    { "noise lines four times each, across bands", [](uint16_t y) { return noise_line((y + 2) / 4); } },
    { "the same noise line everywhere", [](uint16_t) { return noise_line(99); } },
    { "the line above shifted by one",
        [](uint16_t y) {
            Bytes l = noise_line(5);
            std::rotate(l.begin(), l.begin() + y % kWidth, l.end());
            return l;
        } },
    { "the line two above shifted by one",
        [](uint16_t y) {
            Bytes l = noise_line(y % 2);
            std::rotate(l.begin(), l.begin() + (y / 2) % kWidth, l.end());
            return l;
        } },
    { "the line two above", [](uint16_t y) { return noise_line(y % 2); } },
    { "runs of 258", [](uint16_t y) { return runs_line({ 258 }, static_cast<uint8_t>(y)); } },
    { "runs of 257, 259, 3 and 516",
        [](uint16_t y) {
            return runs_line({ 257, 259, 3, 516 }, static_cast<uint8_t>(y));
        } },
    { "runs of 1 to 9",
        [](uint16_t y) {
            return runs_line({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, static_cast<uint8_t>(y));
        } },
    { "runs of 3 and 4 shifted a line",
        [](uint16_t y) {
            Bytes l = runs_line({ 3, 4 }, 0);
            std::rotate(l.begin(), l.begin() + y % 7, l.end());
            return l;
        } },
    { "noise with matches of 2",
        [](uint16_t y) {
            Bytes l = noise_line(y);
            for (uint16_t x = 2; x < kWidth; x += 5) {
                l[x] = l[x - 2];
                l[x + 1 < kWidth ? x + 1 : x] = l[x - 1];
            }
            return l;
        } },
    { "mixed by lines",
        [](uint16_t y) {
            switch (y % 5) {
            case 0:
                return noise_line(y);
            case 1:
                return periodic_line(4, y);
            case 2:
                return runs_line({ 258, 100 }, static_cast<uint8_t>(y));
            case 3:
                return noise_line(y - 3);
            default:
                return Bytes(kWidth, png_palette_sources[y % kPngPaletteEntries]);
            }
        } },
    { "dithered gradient",
        [](uint16_t y) {
            Bytes l(kWidth);
            for (uint16_t x = 0; x < kWidth; ++x) {
                l[x] = static_cast<uint8_t>(16 + (x / 40 + ((x + y) % 2)) % 16);
            }
            return l;
        } },
};

TEST(PngSink, EveryPictureReadsBackExactly)
{
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        Bytes picture = picture_of(c.line);
        Encoded e = encode(picture);
        ASSERT_EQ(e.failed_step, -1);
        EXPECT_EQ(e.job_size, e.file.bytes.size()) << "the job counts every byte put";
        DecodedPng d = decode_png(e.file.bytes);
        ASSERT_EQ(d.error, "");
        EXPECT_EQ(d.width, kWidth);
        EXPECT_EQ(d.height, kHeight);
        EXPECT_EQ(d.bit_depth, 8);
        Bytes got = table_indices(d.indices);
        size_t first = 0;
        while (first < picture.size() && first < got.size() && got[first] == picture[first]) {
            ++first;
        }
        EXPECT_EQ(first, picture.size())
            << "the indices differ from line " << first / kWidth << " pixel " << first % kWidth << " got "
            << int(got[first]) << " not " << int(picture[first]);
        BmpHeader header = test_header();
        ASSERT_EQ(d.palette.size(), kPngPaletteEntries * 3u);
        for (size_t i = 0; i < kPngPaletteEntries; ++i) {
            const uint8_t* entry = header.colour_table + png_palette_sources[i] * 4;
            ASSERT_EQ(d.palette[i * 3], entry[2]) << i;
            ASSERT_EQ(d.palette[i * 3 + 1], entry[1]) << i;
            ASSERT_EQ(d.palette[i * 3 + 2], entry[0]) << i;
        }
    }
}

TEST(PngSink, LargePicturesSpanChunksOfTheRoomsSize)
{
    Encoded e = encode(picture_of([](uint16_t y) { return noise_line(y); }));
    DecodedPng d = decode_png(e.file.bytes);
    ASSERT_EQ(d.error, "");
    // Noise of 24 entries: nearly 5 bits a pixel.
    EXPECT_GE(d.idat_chunks, int(kWidth * kHeight / 2 / kIdatRoom));
    // Every chunk but the last is full: walk them.
    size_t at = 8;
    int full = 0;
    for (int i = 0; i < d.idat_chunks + 3; ++i) {
        uint32_t length = png_be32(&e.file.bytes[at]);
        std::string type(e.file.bytes.begin() + at + 4, e.file.bytes.begin() + at + 8);
        if (type == "IDAT" && length == kIdatRoom) {
            ++full;
        }
        at += 12 + length;
    }
    EXPECT_EQ(full, d.idat_chunks - 1);
}

TEST(PngSink, AFailedPutFailsTheStepThatMadeIt)
{
    Bytes picture = picture_of([](uint16_t y) { return y % 3 == 0 ? noise_line(y) : periodic_line(4, y); });
    Encoded whole = encode(picture);
    ASSERT_EQ(whole.failed_step, -1);
    const std::vector<int>& steps = whole.file.put_steps;
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), 0) << "the header's put";
    EXPECT_EQ(steps.back(), 1 + kHeight / png_sink.lines) << "the finish puts IEND";
    for (size_t k = 1; k <= steps.size(); ++k) {
        Encoded e = encode(picture, static_cast<int>(k));
        EXPECT_EQ(e.failed_step, steps[k - 1]) << "put " << k;
    }
}

TEST(PngSink, EveryIndexNoSourceMakesShowsAsBlack)
{
    Bytes picture(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    }
    Encoded e = encode(picture);
    DecodedPng d = decode_png(e.file.bytes);
    ASSERT_EQ(d.error, "");
    for (size_t i = 0; i < picture.size(); ++i) {
        uint8_t b = picture[i];
        bool made = b == 0 || (b >= 16 && b < 32) || b >= 249;
        ASSERT_EQ(png_palette_sources[d.indices[i]], made ? b : 0) << i;
    }
    // The map's two tables agree.
    for (uint16_t e = 0; e < kPngPaletteEntries; ++e) {
        EXPECT_EQ(png_entry_of[png_palette_sources[e]], e);
    }
}

// The match search's measure: the pixels that agree from n on, never past
// limit, and never fewer than the n it was told agree.
TEST(MatchLength, CountsTheAgreeingPixelsUpToTheLimit)
{
    const uint8_t from[] = { 5, 5, 7, 1, 2, 3, 4, 9, 9, 9 };
    const uint8_t here[] = { 5, 5, 7, 1, 2, 8, 4, 9, 9, 9 };
    struct Case {
        const char* what;
        uint16_t offset;
        uint16_t n;
        uint16_t limit;
        uint16_t length;
    };
    const Case cases[] = {
        { "a difference inside the limit", 0, 2, 10, 5 },
        { "the first pixel compared differs", 0, 5, 10, 5 },
        { "all agree: the limit", 6, 2, 4, 4 },
        { "the limit before the difference", 0, 2, 4, 4 },
        { "n is the limit: nothing compared", 0, 3, 3, 3 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(png_match_length(from + c.offset, here + c.offset, c.n, c.limit), c.length) << c.what;
    }
}

// The match search on a line and the two above it: which candidate it
// takes, and where it may not look.
TEST(MatchSearch, TakesTheLongestCandidateTheFirstOnATie)
{
    const Bytes noise_a = noise_line(11);
    const Bytes noise_b = noise_line(12);
    // Period 4, neighbours different: distances 4 to 64 all match.
    const Bytes period = [] {
        Bytes l(kWidth);
        const uint8_t unit[] = { 16, 17, 18, 19 };
        for (uint16_t x = 0; x < kWidth; ++x) {
            l[x] = unit[x % 4];
        }
        return l;
    }();
    // Noise with pixels 50 to 60 again at 300 to 310, a distance the
    // fixed candidates do not try: only the hash finds it.
    const Bytes copied = [&] {
        Bytes l = noise_a;
        for (uint16_t i = 0; i <= 10; ++i) {
            l[300 + i] = l[50 + i];
        }
        l[311] = static_cast<uint8_t>(l[61] == 16 ? 17 : 16);
        return l;
    }();
    // The same, broken at pixel 110: every distance matches 10 from 100.
    const Bytes broken = [&] {
        Bytes l = period;
        l[110] = 23;
        return l;
    }();
    const Bytes run(kWidth, 20);
    struct Case {
        const char* what;
        const Bytes* line;
        const Bytes* above;
        const Bytes* above_two;
        // A search at hashed_x first (0: none), which leaves its position
        // in the hash.
        uint16_t hashed_x;
        uint16_t x;
        uint16_t best;
        uint16_t distance;
    };
    const Case cases[] = {
        { "a run: distance 1 before the line above", &run, &run, 0, 0, 10, kMaxMatch, 1 },
        { "the limit at the line's end", &run, &run, 0, 0, 600, 40, 1 },
        { "fewer than three pixels left: none", &run, &run, &run, 0, 638, kMinMatch - 1, 0 },
        { "the line above at the same pixel", &noise_a, &noise_a, &noise_b, 0, 100, kMaxMatch,
            kLineDistance },
        { "the line two above", &noise_a, &noise_b, &noise_a, 0, 100, kMaxMatch, 2 * kLineDistance },
        { "noise and no line above: none", &noise_a, 0, 0, 0, 100, kMinMatch - 1, 0 },
        { "the search ends at enough", &period, 0, 0, 0, 100, kMaxMatch, 4 },
        { "a tie keeps the shortest distance", &broken, 0, 0, 0, 100, 10, 4 },
        { "a distance before the line's start is not tried", &period, 0, 0, 0, 3, kMinMatch - 1, 0 },
        { "x reaches back to distance 4", &period, 0, 0, 0, 4, kMaxMatch, 4 },
        { "the hash's latest position in the line", &copied, 0, 0, 50, 300, 11, 250 },
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> heads(kHashHeads, kNoPosition);
        MatchSearch m {};
        m.line = c.line->data();
        m.above = c.above != 0 ? c.above->data() : 0;
        m.above_two = c.above_two != 0 ? c.above_two->data() : 0;
        m.heads = heads.data();
        m.stamp = static_cast<uint16_t>(7 << kHashLineShift);
        if (c.hashed_x != 0) {
            m.x = c.hashed_x;
            png_match_search(&m);
        }
        m.x = c.x;
        png_match_search(&m);
        EXPECT_EQ(m.distance, c.distance) << c.what;
        EXPECT_EQ(m.best, c.best) << c.what;
    }
}

// A line's two sums added to a running Adler-32 with its filter byte in
// front, as the encoder adds each line: what zlib's Adler-32 of the filter
// byte and the mapped bytes is, for the palette's map and for bytes of 255
// (the sums' largest, as a 256-entry alphabet could have them), across the
// pieces' bounds.
TEST(Checksum, LineSumsAddTheLineAndItsFilterByte)
{
    const uint16_t counts[] = { 1, 255, 256, 257, 640, 2048 };
    const uint8_t* maps[] = { png_entry_of, identity() };
    for (const uint8_t* map : maps) {
        for (uint16_t count : counts) {
            SCOPED_TRACE(count);
            Bytes bytes(count);
            Bytes mapped(1, 0);
            for (uint16_t i = 0; i < count; ++i) {
                bytes[i] = map == png_entry_of ? static_cast<uint8_t>(i * 13) : 255;
                mapped.push_back(map[bytes[i]]);
            }
            LineSums sums;
            line_sums(bytes.data(), count, map, sums);
            // After a stretch of 255s, so the running sums start high.
            Bytes before(3000, 255);
            uint32_t running = adler32(1, before.data(), 3000);
            Bytes all = before;
            all.insert(all.end(), mapped.begin(), mapped.end());
            EXPECT_EQ(adler32_add(static_cast<uint32_t>(running), sums, static_cast<uint16_t>(count + 1)),
                adler32(1, all.data(), static_cast<uint32_t>(all.size())));
        }
    }
}

TEST(Checksum, KnownValues)
{
    const char* text = "123456789";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    crc32_prepare();
    EXPECT_EQ(crc32_update(kCrcStart, bytes, 9) ^ kCrcStart, 0xCBF43926u);
    EXPECT_EQ(crc32_update(kCrcStart, bytes, 0) ^ kCrcStart, 0u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(
        adler32_update(kAdlerStart, reinterpret_cast<const uint8_t*>(wiki), 9, identity()), 0x11E60398u);
    EXPECT_EQ(adler32_update(kAdlerStart, bytes, 0, identity()), 1u);
}

TEST(Checksum, AdlerOfTheMappedBytes)
{
    Bytes bytes(3000);
    Bytes mapped;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 13);
        mapped.push_back(png_entry_of[bytes[i]]);
    }
    EXPECT_EQ(adler32_update(kAdlerStart, bytes.data(), 3000, png_entry_of), adler32(1, mapped.data(), 3000));
}

TEST(Checksum, LongAndPiecewiseAsZlibHasThem)
{
    // All 255 is the case whose sums grow fastest: the reductions must come
    // in time. Pieces of odd sizes must give what one run gives.
    struct Case {
        const char* name;
        Bytes data;
    } const cases[] = {
        { "65535 of 255", Bytes(65535, 255) },
        { "noise",
            [] {
                std::mt19937 random(3);
                Bytes b(4000);
                for (uint8_t& v : b) {
                    v = static_cast<uint8_t>(random());
                }
                return b;
            }() },
        { "5553 of 255", Bytes(5553, 255) },
    };
    crc32_prepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t size = static_cast<uint16_t>(c.data.size());
        EXPECT_EQ(
            adler32_update(kAdlerStart, c.data.data(), size, identity()), adler32(1, c.data.data(), size));
        EXPECT_EQ(crc32_update(kCrcStart, c.data.data(), size) ^ kCrcStart, crc32(0, c.data.data(), size));
        uint32_t adler = kAdlerStart;
        uint32_t crc = kCrcStart;
        for (uint32_t at = 0; at < size;) {
            uint16_t piece = static_cast<uint16_t>(std::min<uint32_t>(size - at, 641 + at % 5000));
            adler = adler32_update(adler, &c.data[at], piece, identity());
            crc = crc32_update(crc, &c.data[at], piece);
            at += piece;
        }
        EXPECT_EQ(adler, adler32(1, c.data.data(), size));
        EXPECT_EQ(crc ^ kCrcStart, crc32(0, c.data.data(), size));
    }
}

}

namespace {

// The sink's start on the simulated machine: the palette sources read as
// for the BMP's header.
class PngHeader : public PictureTest {
protected:
    uint8_t selected = 0;

    // An analog palette whose colour i reads back green i, red 15 - i,
    // blue i / 2.
    void install_analog_palette()
    {
        machine().port_reader = [this](uint16_t port) -> uint8_t {
            switch (port) {
            case pc98::kPaletteNumberPort:
                return selected;
            case pc98::kPaletteGreenPort:
                return static_cast<uint8_t>(selected & 15);
            case pc98::kPaletteRedPort:
                return static_cast<uint8_t>(15 - (selected & 15));
            case pc98::kPaletteBluePort:
                return static_cast<uint8_t>((selected & 15) / 2);
            default:
                return 0xFF;
            }
        };
        machine().port_writer = [this](uint16_t port, uint8_t value) {
            if (port == pc98::kPaletteNumberPort) {
                selected = value;
            }
        };
    }
};

TEST_F(PngHeader, PaletteIsTheBmpHeadersEntriesInTheFilesOrder)
{
    install_analog_palette();
    PictureJob bmp_job = job_for(context, display);
    MemoryFile bmp;
    FileSink bmp_sink = { &MemoryFile::put_near, &MemoryFile::refuse_over_start, &bmp };
    bmp_job.file = &bmp_sink;
    bmp_job.sink = &plain_bmp_sink;
    ASSERT_TRUE(put_bmp_header(bmp_job));
    // The header's last bytes wait for the first band's put.
    ASSERT_TRUE(bmp_sink.put_near(bmp_sink.target, header_carry(bmp_job), kCarryBytes));
    ASSERT_EQ(bmp.bytes.size(), kBmpHeaderSize);
    ASSERT_TRUE(bmp_job.fourth_plane) << "the analog palette is read in sixteen-colour mode";

    PictureJob job = job_for(context, display);
    MemoryFile png;
    FileSink png_file = { &MemoryFile::put_near, &MemoryFile::refuse_over_start, &png };
    job.file = &png_file;
    ASSERT_TRUE(png_sink.start(job));
    EXPECT_TRUE(png_sink.top_down);
    uint8_t* band = reinterpret_cast<uint8_t*>(capture_buffers_at->band_line);
    std::memset(band, 0, size_t(png_sink.lines) * kWidth);
    for (uint16_t y = 0; y < kHeight; y = static_cast<uint16_t>(y + png_sink.lines)) {
        ASSERT_TRUE(png_sink.take(job, band));
    }
    ASSERT_TRUE(png_sink.finish(job));
    DecodedPng d = decode_png(png.bytes);
    ASSERT_EQ(d.error, "");
    const uint8_t* table = bmp.bytes.data() + kColourTableOffset;
    ASSERT_EQ(d.palette.size(), kPngPaletteEntries * 3u);
    for (uint16_t e = 0; e < kPngPaletteEntries; ++e) {
        const uint8_t* source = table + png_palette_sources[e] * 4;
        EXPECT_EQ(d.palette[e * 3], source[2]) << e;
        EXPECT_EQ(d.palette[e * 3 + 1], source[1]) << e;
        EXPECT_EQ(d.palette[e * 3 + 2], source[0]) << e;
    }
    // The analog palette was applied: entry 5 (colour table 21) is green
    // 5, red 10, blue 2, each x 16.
    EXPECT_EQ(d.palette[5 * 3], 0xA0);
    EXPECT_EQ(d.palette[5 * 3 + 1], 0x50);
    EXPECT_EQ(d.palette[5 * 3 + 2], 0x20);
}

}
