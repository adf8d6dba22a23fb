// The graphics layer decoder: planes to colour table indices in the band.
#include "pictake/band.h"
#include "pictake/graphics.h"
#include "picture_fixture.h"
#include "platform/pc98.h"

#include <set>

namespace {

// Ordered by colour code bit, so kPlanes[bit] is the plane that carries that bit of a pixel's
// code.
constexpr uint16_t kPlanes[] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment, pc98::kGreenPlaneSegment,
    pc98::kFourthPlaneSegment };

// Sets one pixel in one plane and leaves its neighbours as they are, because the new bit is ORed
// into the byte already there. The leftmost pixel of a byte is its top bit: x = 323 falls in byte
// 40 of the line, with mask 80h >> 3 = 10h.
void set_plane_pixel(uint16_t segment, uint16_t y, uint16_t x)
{
    // A line takes 80 bytes. The last pixel, y = 399 and x = 639, gives offset 31999, so the
    // result fits 16 bits.
    uint16_t k = static_cast<uint16_t>(y * 80 + x / 8);
    sim::poke8(segment, k, static_cast<uint8_t>(sim::peek8(segment, k) | (0x80 >> (x % 8))));
}

// Colour code bits: 0 blue, 1 red, 2 green, 3 fourth plane.
void set_pixel_code(uint16_t y, uint16_t x, uint8_t code)
{
    // Bits are only set here, never cleared: a second code put on the same pixel would merge with
    // the first, and code 0 changes nothing. Tests that reuse a position have to reset the memory
    // first.
    for (int bit = 0; bit < 4; ++bit) {
        if ((code >> bit) & 1) {
            set_plane_pixel(kPlanes[bit], y, x);
        }
    }
}

// The band with the graphics layer alone.
class GraphicsDecoder : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // Set after the base SetUp, so nothing done there can put the text layer back. A test that
        // wants text turns it on again itself.
        capture_settings.text_layer = 0;
    }
};

// Graphics code c becomes table entry 16 + c, so an empty graphics pixel is 16 and not 0. The
// tests below rely on that difference to tell graphics colour 0 from a pixel left black.
TEST(GraphicsIndexTable, NamesTheSixteenGraphicsColours)
{
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(graphics_index_table.index[c], 16 + c) << "code " << c;
    }
}

TEST_F(GraphicsDecoder, ColourCodeFromTheFourPlanes)
{
    // x spreads the codes over both ends of a byte and of the line.
    struct Case {
        uint16_t x;
        uint8_t code;
    } const cases[] = {
        { 0, 0x1 },
        { 1, 0x2 },
        { 7, 0x4 },
        { 8, 0x8 },
        { 100, 0x3 },
        { 200, 0x5 },
        { 300, 0x6 },
        { 301, 0x7 },
        { 302, 0x9 },
        { 303, 0xA },
        { 400, 0xB },
        { 500, 0xC },
        { 600, 0xD },
        { 638, 0xE },
        { 639, 0xF },
    };
    for (const Case& c : cases) {
        set_pixel_code(5, c.x, c.code);
    }
    build_band_of(0);
    std::set<uint16_t> painted;
    for (const Case& c : cases) {
        // Line 5 of row 0 is band line 10 in a 16-line band.
        EXPECT_EQ(cell_pixel(5, c.x), 16 + c.code) << "x " << c.x;
        painted.insert(c.x);
    }
    // Pixels outside the table must hold code 0, which catches a decoder that smears a bit into
    // its neighbours.
    for (uint16_t x = 0; x < 640; ++x) {
        if (painted.count(x) == 0) {
            EXPECT_EQ(cell_pixel(5, x), 16) << "x " << x;
        }
    }
}

TEST_F(GraphicsDecoder, EightColourRuleWithoutTheFourthPlane)
{
    // What sits in the plane's memory does not count once it is unconnected.
    for (uint16_t i = 0; i < 1280; ++i) {
        // 1280 bytes are the 16 lines of row 0, at 80 bytes a line.
        sim::poke8(pc98::kFourthPlaneSegment, i, 0xFF);
    }
    machine().fourth_plane_connected = false;
    // Code 0 stays at 16, and codes 1 to 7 move up to 24 + code: code 5 gives 29, the entry that
    // sixteen-colour code 5 + 8 would have.
    const uint8_t expected[8] = { 16, 25, 26, 27, 28, 29, 30, 31 };
    for (uint8_t code = 0; code < 8; ++code) {
        set_pixel_code(0, code, code);
    }
    build_band_of(0);
    for (uint8_t code = 0; code < 8; ++code) {
        EXPECT_EQ(cell_pixel(0, code), expected[code]) << "code " << int(code);
    }
}

TEST_F(GraphicsDecoder, EightColourBandNeverHoldsTheDimColours)
{
    machine().fourth_plane_connected = false;
    // A fixed seed makes the pattern the same on each run. The product wraps at 32 bits, and the
    // byte is taken from bits 16 to 23 because the low bits of such a generator repeat after short
    // periods.
    uint32_t seed = 12345;
    for (uint16_t segment : { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment, pc98::kGreenPlaneSegment }) {
        for (uint16_t i = 0; i < 1280; ++i) {
            seed = seed * 1103515245 + 12345;
            sim::poke8(segment, i, static_cast<uint8_t>(seed >> 16));
        }
    }
    build_band_of(0);
    std::set<uint8_t> seen;
    for (uint16_t line = 0; line < 16; ++line) {
        for (uint16_t x = 0; x < 640; ++x) {
            seen.insert(band_pixel(line, x));
        }
    }
    // Equality checks both ways: entries 17 to 24 must not turn up, and each of the eight
    // permitted ones must be seen at least once.
    EXPECT_EQ(seen, (std::set<uint8_t> { 16, 25, 26, 27, 28, 29, 30, 31 }));
}

// Each case sets a single bit, and x is byte * 8 plus the bit's distance from the top: byte 40
// with 10h is 40 * 8 + 3 = 323.
TEST_F(GraphicsDecoder, BitOrderInsideTheLine)
{
    struct Case {
        uint16_t byte;
        uint8_t bits;
        uint16_t x;
    } const cases[] = {
        { 0, 0x80, 0 },
        { 0, 0x01, 7 },
        { 1, 0x80, 8 },
        { 40, 0x10, 323 },
        { 79, 0x80, 632 },
        { 79, 0x01, 639 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Clears the bit of the case before, which would otherwise show as a second green pixel.
        sim::reset();
        sim::poke8(pc98::kGreenPlaneSegment, c.byte, c.bits);
        build_band_of(0);
        for (uint16_t x = 0; x < 640; ++x) {
            ASSERT_EQ(cell_pixel(0, x), x == c.x ? 16 + 4 : 16) << "x " << x;
        }
    }
}

TEST_F(GraphicsDecoder, RowsReadTheirLinesBottomLineFirst)
{
    // A diagonal: screen line y has one green pixel, at x = y.
    for (uint16_t rows : { 25, 20 }) {
        SCOPED_TRACE(rows);
        sim::reset();
        set_rows(rows);
        for (uint16_t y = 0; y < 400; ++y) {
            // The line number serves as the column, so a line read from the wrong place shows its
            // pixel at the wrong x.
            set_plane_pixel(pc98::kGreenPlaneSegment, y, y);
        }
        // Both layouts cover the same 400 lines: 25 rows of 16 or 20 rows of 20.
        uint16_t lines = rows == 20 ? 20 : 16;
        for (int16_t row : { int16_t(0), int16_t(1), static_cast<int16_t>(rows - 1) }) {
            SCOPED_TRACE(row);
            // EEh is neither of the two expected values, so a byte the decoder skips fails instead
            // of passing on what the previous row left.
            fill_band(0xEE);
            build_band_of(row);
            for (uint16_t band_line = 0; band_line < lines; ++band_line) {
                uint16_t y = static_cast<uint16_t>(row * lines + lines - 1 - band_line);
                for (uint16_t x = 0; x < 640; ++x) {
                    ASSERT_EQ(band_pixel(band_line, x), x == y ? 16 + 4 : 16)
                        << "band line " << band_line << " x " << x;
                }
            }
        }
    }
}

TEST_F(GraphicsDecoder, LastRowReachesTheBottomScreenLine)
{
    struct Case {
        uint16_t rows;
        int16_t row;
        uint16_t first_line;
    } const cases[] = { { 25, 24, 384 }, { 20, 19, 380 }, { 25, 0, 0 }, { 20, 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        sim::reset();
        set_rows(c.rows);
        // For the last row this is 399 in both layouts: 384 + 16 - 1 and 380 + 20 - 1.
        uint16_t last_line = static_cast<uint16_t>(c.first_line + cell_height() - 1);
        // The two ends get different codes and columns, so a band built upside down cannot pass.
        set_pixel_code(c.first_line, 10, 0x9);
        set_pixel_code(last_line, 20, 0x6);
        build_band_of(c.row);
        EXPECT_EQ(cell_pixel(0, 10), 16 + 0x9) << "the row's top line is the last band line";
        EXPECT_EQ(band_pixel(0, 20), 16 + 0x6) << "the row's bottom line is band line 0";
    }
}

TEST_F(GraphicsDecoder, WritesNothingPastTheBand)
{
    // A row's lines fill its cell height and stop there. (The 386 loop's
    // lines are held to the same end by the BANDLINE fixture.)
    for (uint16_t rows : { 25, 20 }) {
        sim::reset();
        set_rows(rows);
        fill_band(0xCC);
        build_band_of(static_cast<int16_t>(rows - 1));
        const uint16_t kBandBytes = static_cast<uint16_t>(cell_height() * 640);
        // The last byte of the band is the right end of the row's top line. It must have lost the
        // filler, otherwise the untouched bytes after it would prove little.
        EXPECT_NE(band[kBandBytes - 1], 0xCC) << rows << " rows: the row's top line is built";
        for (uint16_t i = kBandBytes; i < band.size(); ++i) {
            ASSERT_EQ(band[i], 0xCC) << rows << " rows, byte " << i;
        }
    }
}

// The plane's memory stays the same between the two calls and only its connection changes, so an
// answer remembered from the first call would fail the second.
TEST_F(GraphicsDecoder, FourthPlaneLookedAtForEveryFile)
{
    set_pixel_code(0, 0, 0x8); // fourth plane only
    machine().fourth_plane_connected = false;
    build_band_of(0);
    EXPECT_EQ(cell_pixel(0, 0), 16) << "plane absent: colour 0";
    machine().fourth_plane_connected = true;
    build_band_of(0);
    EXPECT_EQ(cell_pixel(0, 0), 16 + 8) << "plane present on the next call";
}

TEST_F(GraphicsDecoder, FourthPlaneIsReadNeverWritten)
{
    // A byte other than FFh anywhere in the 400 lines (32000 bytes) shows
    // the plane, on a 480-line screen anywhere in the window (all of it is
    // shown); an unconnected one reads FFh throughout.
    struct Case {
        const char* name;
        uint16_t height;
        bool connected;
        uint8_t fill;
        int32_t odd_offset; // -1: none
        bool answer;
    } const cases[] = {
        { "sixteen colours, plane clear", 400, true, 0x00, -1, true },
        { "only the last byte of line 399 clear", 400, true, 0xFF, 31999, true },
        { "set everywhere: reads as eight-colour", 400, true, 0xFF, -1, false },
        { "past line 399 does not count", 400, true, 0xFF, 32000, false },
        { "unconnected", 400, false, 0x5A, -1, false },
        { "480 lines: past line 399 counts", 480, true, 0xFF, 32000, true },
        { "480 lines: the window's last byte counts", 480, true, 0xFF, 32767, true },
        { "480 lines, set everywhere", 480, true, 0xFF, -1, false },
        { "480 lines, unconnected", 480, false, 0x5A, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::reset();
        for (uint32_t i = 0; i < 0x8000; ++i) {
            sim::poke8(pc98::kFourthPlaneSegment, static_cast<uint16_t>(i), c.fill);
        }
        if (c.odd_offset >= 0) {
            sim::poke8(pc98::kFourthPlaneSegment, static_cast<uint16_t>(c.odd_offset), 0x7F);
        }
        // The fill is already in memory here, so an unconnected case with 5Ah shows that the
        // answer comes from what the plane reads as, not from the bytes stored.
        machine().fourth_plane_connected = c.connected;
        EXPECT_EQ(fourth_plane_answers(c.height), c.answer);
        EXPECT_TRUE(machine().fourth_plane_writes.empty());
    }
}

}

namespace {

// What the display shows, from the CRT BIOS's work area.
TEST_F(GraphicsDecoder, DisplayStateFromTheWorkArea)
{
    struct Case {
        uint8_t shown_byte; // 0000:054C
        uint8_t area_byte; // 0000:0597
        uint8_t mode_byte; // 0000:053C
        DisplayState expected;
    } const cases[] = {
        { 0x80, 0x82, 0x00, { 1, 400, 0, 0, 400 } },
        { 0xCF, 0x86, 0x81, { 1, 400, 0, 0, 400 } }, // as the emulator has them, 20 lines
        { 0x4F, 0x86, 0x80, { 0, 400, 0, 0, 400 } }, // after INT 18h AH=41h
        { 0x80, 0x84, 0x04, { 1, 200, 200, 1, 400 } }, // CH=40h; simple graphics
        { 0x80, 0x85, 0x00, { 1, 200, 0, 0, 400 } }, // CH=80h
        { 0x80, 0x87, 0x00, { 1, 400, 0, 0, 480 } }, // code 3: the 480-line screen, no 200-line area
        { 0xE5, 0x87, 0x90, { 1, 400, 0, 0, 480 } }, // as INT 18h AH=30h BH=32h leaves them
        { 0x80, 0xFF, 0x00, { 1, 400, 0, 0, 480 } },
        { 0x80, 0x83, 0x10, { 1, 400, 0, 0, 480 } },
        { 0x80, 0x03, 0x10, { 1, 400, 0, 0, 400 } }, // bit 7 clear: not the BIOS's record
        { 0x80, 0x01, 0x00, { 1, 400, 0, 0, 400 } }, // bit 7 clear: the byte is not the BIOS's record
        { 0x80, 0x00, 0x00, { 1, 400, 0, 0, 400 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << std::hex << int(c.shown_byte) << " " << int(c.area_byte) << " " << int(c.mode_byte));
        sim::poke8(0x0000, 0x054C, c.shown_byte);
        sim::poke8(0x0000, 0x0597, c.area_byte);
        sim::poke8(0x0000, 0x053C, c.mode_byte);
        DisplayState read = read_display_state();
        EXPECT_EQ(read.graphics_shown, c.expected.graphics_shown);
        EXPECT_EQ(read.graphics_lines, c.expected.graphics_lines);
        EXPECT_EQ(read.graphics_first_line, c.expected.graphics_first_line);
        EXPECT_EQ(read.simple_graphics, c.expected.simple_graphics);
        EXPECT_EQ(read.height, c.expected.height);
    }
}

TEST_F(GraphicsDecoder, TwoHundredLineAreasShowEveryLineOnAnEvenScreenLine)
{
    // VRAM line v holds one pixel of code 1 + v % 15 at x = v % 640.
    for (uint16_t v = 0; v < 400; ++v) {
        set_pixel_code(v, static_cast<uint16_t>(v % 640), static_cast<uint8_t>(1 + v % 15));
    }
    struct Case {
        uint8_t area_byte;
        uint16_t rows;
        uint16_t first_line;
    } const cases[] = { { 0x84, 25, 200 }, { 0x85, 25, 0 }, { 0x84, 20, 200 }, { 0x85, 20, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << std::hex << int(c.area_byte) << std::dec << ", " << c.rows << " rows");
        set_rows(c.rows);
        sim::poke8(0x0000, 0x0597, c.area_byte);
        // Has to follow the poke: the display state is a snapshot, and the bands below are to be
        // built from the new area byte.
        display = read_display_state();
        for (int16_t row : { int16_t(0), int16_t(7), static_cast<int16_t>(c.rows - 1) }) {
            build_band_of(row);
            for (uint16_t e = 0; e < cell_height(); ++e) {
                uint16_t y = static_cast<uint16_t>(row * cell_height() + e);
                for (uint16_t x = 0; x < 640; ++x) {
                    uint8_t expected = 0; // odd screen lines: black, entry 0
                    if (y % 2 == 0) {
                        uint16_t v = static_cast<uint16_t>(c.first_line + y / 2);
                        expected = static_cast<uint8_t>(x == v % 640 ? 16 + 1 + v % 15 : 16);
                    }
                    ASSERT_EQ(cell_pixel(e, x), expected) << "screen line " << y << " x " << x;
                }
            }
        }
    }
}

TEST_F(GraphicsDecoder, HiddenGraphicsLeaveTheLayerOut)
{
    // The whole green plane is lit, so if the layer were drawn at all, entry 20 would appear
    // across the band.
    for (uint16_t i = 0; i < 400 * 80; ++i) {
        sim::poke8(pc98::kGreenPlaneSegment, i, 0xFF);
    }
    sim::poke8(0x0000, 0x054C, 0x4F);
    display = read_display_state();
    // With text on, the band still has a layer to build, which shows that only the graphics are
    // dropped.
    capture_settings.text_layer = 1;
    put_cell(0, 0, 0x20, 0x00, 0xE4); // secret and reversed: a white cell
    build_band_of(0);
    for (uint16_t y = 0; y < 16; ++y) {
        for (uint16_t x = 0; x < 640; ++x) {
            // The one cell is eight pixels wide. The rest must be 0 and not 16, since 16 would
            // mean that the graphics layer was still laid down as empty.
            ASSERT_EQ(cell_pixel(y, x), x < 8 ? 0xFF : 0x00) << "line " << y << " x " << x;
        }
    }
    EXPECT_TRUE(machine().fourth_plane_writes.empty()) << "the fourth plane is never written";
}

}
