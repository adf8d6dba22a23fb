// The text layer renderer and its glyph source.
#include "pictake/band.h"
#include "pictake/text_layer.h"
#include "picture_fixture.h"
#include "platform/pc98.h"
#include "platform/ports.h"

#include <map>
#include <vector>

namespace {

constexpr uint8_t kGraphics = 0x13; // the graphics under the text: colour 3, blue and red
constexpr uint8_t kWhite = 0xFF;
constexpr uint8_t kRed = 0xF9;

class TextLayer : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // 'A': a corner dot at each end and a bar in the middle.
        std::vector<uint8_t> letter(16, 0x00);
        letter[0] = 0x80;
        letter[7] = 0x18;
        letter[15] = 0x01;
        patterns[0x8041] = letter;
        patterns[0x8023] = std::vector<uint8_t>(16, 0xFF); // '#': solid
        machine().font_reader = [this](uint16_t dx, uint8_t* buffer) {
            // Single-byte codes and the half-width JIS rows 29h to 2Bh are
            // 8 x 16 patterns, as the BIOS gives them.
            uint8_t jis_first = static_cast<uint8_t>(dx >> 8);
            bool single = jis_first == 0x80 || (jis_first >= 0x29 && jis_first <= 0x2B);
            buffer[0] = single ? 1 : 2;
            buffer[1] = 2;
            std::vector<uint8_t> pattern(single ? 16 : 32, 0x00);
            auto it = patterns.find(dx);
            if (it != patterns.end()) {
                pattern = it->second;
            } else if (jis_first != 0x80) {
                pattern.assign(pattern.size(), 0xFF); // double-byte codes: solid unless told
            }
            std::copy(pattern.begin(), pattern.end(), buffer + 2);
        };
        // Colour 3 on every line of the screen.
        for (uint16_t i = 0; i < 400 * 80; ++i) {
            sim::poke8(pc98::kBluePlaneSegment, i, 0xFF);
            sim::poke8(pc98::kRedPlaneSegment, i, 0xFF);
        }
    }

    // Pixels of cell line y from x to x + count - 1 that hold value.
    int count_in_line(uint16_t y, uint16_t x, uint16_t count, uint8_t value) const
    {
        int n = 0;
        for (uint16_t i = 0; i < count; ++i) {
            n += cell_pixel(y, static_cast<uint16_t>(x + i)) == value ? 1 : 0;
        }
        return n;
    }

    std::vector<uint16_t> double_byte_reads() const
    {
        std::vector<uint16_t> reads;
        for (uint16_t dx : machine_reads()) {
            if ((dx & 0xFF00) != 0x8000) {
                reads.push_back(dx);
            }
        }
        return reads;
    }

    const std::vector<uint16_t>& machine_reads() const { return sim::machine().font_reads; }

    std::map<uint16_t, std::vector<uint8_t>> patterns;
};

TEST_F(TextLayer, SingleByteCellDrawsTheCachedPatternOverTheGraphics)
{
    put_cell(0, 3, 0x41, 0x00, 0xE1);
    build_band_of(0);
    const std::vector<uint8_t>& letter = patterns[0x8041];
    for (uint16_t y = 0; y < 16; ++y) {
        for (uint16_t i = 0; i < 8; ++i) {
            bool set = (letter[y] >> (7 - i)) & 1;
            ASSERT_EQ(cell_pixel(y, static_cast<uint16_t>(24 + i)), set ? kWhite : kGraphics)
                << "line " << y << " pixel " << i;
        }
    }
    EXPECT_EQ(count_in_line(0, 0, 640, kWhite), 1) << "only cell 3 has a visible pattern";
    EXPECT_EQ(double_byte_reads(), std::vector<uint16_t> {});
}

TEST_F(TextLayer, TextOverEachKindOfGraphics)
{
    // Colour 3 under the text: in sixteen colours, in eight (where the seven
    // colours take the codes 9 to 15), and no graphics layer at all.
    struct Case {
        const char* what;
        bool fourth_plane;
        uint16_t graphics_layer;
        uint8_t under;
    } const cases[] = {
        { "sixteen colours", true, 1, kGraphics },
        { "eight colours", false, 1, 0x1B },
        { "no graphics", true, 0, 0x00 },
    };
    put_cell(0, 3, 0x41, 0x00, 0xE1);
    put_cell(0, 5, 0x41, 0x00, 0xE5); // reverse
    const std::vector<uint8_t>& letter = patterns[0x8041];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine().fourth_plane_connected = c.fourth_plane;
        capture_settings.graphics_layer = c.graphics_layer;
        build_band_of(0);
        for (uint16_t y = 0; y < 16; ++y) {
            for (uint16_t i = 0; i < 8; ++i) {
                bool set = (letter[y] >> (7 - i)) & 1;
                ASSERT_EQ(cell_pixel(y, static_cast<uint16_t>(24 + i)), set ? kWhite : c.under)
                    << "line " << y;
                ASSERT_EQ(cell_pixel(y, static_cast<uint16_t>(40 + i)), set ? c.under : kWhite)
                    << "line " << y;
            }
            ASSERT_EQ(count_in_line(y, 48, 592, c.under), 592) << "line " << y;
        }
    }
}

TEST_F(TextLayer, AttributeChoosesTheColour)
{
    // A solid '#' in every cell: line 8 shows pixels of the colour where the
    // pattern (or, reversed, the rest of the cell) and the vertical line are.
    struct Case {
        uint8_t attribute;
        uint8_t index;
        int shown; // pixels of line 8 in that colour
    } const cases[] = {
        { 0x00, 0x00, 0 }, // secret: nothing
        { 0x01, 0x00, 8 }, // colour bits 000 are black
        { 0x05, 0x00, 0 },
        { 0x1F, 0x00, 1 }, // reversed away but for the vertical line
        { 0x21, 0xFC, 8 },
        { 0x41, 0xF9, 8 },
        { 0x61, 0xFD, 8 },
        { 0x81, 0xFA, 8 },
        { 0xA1, 0xFE, 8 },
        { 0xC1, 0xFB, 8 },
        { 0xE1, 0xFF, 8 },
        { 0xE4, 0xFF, 8 }, // secret and reverse: a solid cell
        { 0xF9, 0xFF, 8 },
    };
    for (uint16_t m = 0; m < sizeof(cases) / sizeof(cases[0]); ++m) {
        put_cell(0, m, 0x23, 0x00, cases[m].attribute);
    }
    build_band_of(0);
    for (uint16_t m = 0; m < sizeof(cases) / sizeof(cases[0]); ++m) {
        EXPECT_EQ(count_in_line(8, static_cast<uint16_t>(m * 8), 8, cases[m].index), cases[m].shown)
            << "attribute " << std::hex << int(cases[m].attribute);
    }
}

TEST_F(TextLayer, AttributeRules)
{
    // 'A' (lines 0, 7 and 15 set: 80h, 18h, 01h) in cell 3, a space in
    // cell 4 with next_attribute. Each case lists the text pixels (bit 7 =
    // pixel 0) of four lines of cell 3, and of the underline line of cell 4,
    // where they take cell 4's colour. Simple graphics: 'A' is 41h, code bit 0
    // lights the left half of block row 0, bit 6 the right half of row 2.
    struct Case {
        const char* what;
        uint16_t rows;
        uint16_t simple_graphics;
        uint8_t attribute;
        uint8_t next_attribute;
        uint16_t line[4];
        uint8_t expected[4];
        uint8_t next_underline;
    } const cases[] = {
        { "plain", 25, 0, 0xE1, 0x41, { 0, 7, 8, 15 }, { 0x80, 0x18, 0x00, 0x01 }, 0x00 },
        { "secret", 25, 0, 0xE0, 0x41, { 0, 7, 8, 15 }, { 0x00, 0x00, 0x00, 0x00 }, 0x00 },
        { "blink: the phase that shows", 25, 0, 0xE3, 0x41, { 0, 7, 8, 15 }, { 0x80, 0x18, 0x00, 0x01 },
            0x00 },
        { "reverse", 25, 0, 0xE5, 0x41, { 0, 7, 8, 15 }, { 0x7F, 0xE7, 0xFF, 0xFE }, 0x00 },
        { "secret and reverse", 25, 0, 0xE4, 0x41, { 0, 7, 8, 15 }, { 0xFF, 0xFF, 0xFF, 0xFF }, 0x00 },
        { "underline", 25, 0, 0xE9, 0x41, { 0, 7, 8, 15 }, { 0x80, 0x18, 0x00, 0x0F }, 0xF0 },
        { "underline, secret", 25, 0, 0xE8, 0x41, { 0, 7, 8, 15 }, { 0x00, 0x00, 0x00, 0x0F }, 0xF0 },
        { "underline into a secret cell", 25, 0, 0xE9, 0x40, { 0, 7, 8, 15 }, { 0x80, 0x18, 0x00, 0x0F },
            0xF0 },
        { "vertical line", 25, 0, 0xF1, 0x41, { 0, 7, 8, 15 }, { 0x88, 0x18, 0x08, 0x09 }, 0x00 },
        { "vertical line over reverse", 25, 0, 0xF5, 0x41, { 0, 7, 8, 15 }, { 0x7F, 0xEF, 0xFF, 0xFE },
            0x00 },
        { "everything", 25, 0, 0xFD, 0x41, { 0, 7, 8, 15 }, { 0x7F, 0xEF, 0xFF, 0xFF }, 0xF0 },
        { "blocks", 25, 1, 0xF1, 0x41, { 0, 7, 8, 15 }, { 0xF0, 0x00, 0x0F, 0x00 }, 0x00 },
        { "blocks reversed", 25, 1, 0xF5, 0x41, { 3, 4, 11, 12 }, { 0x0F, 0xFF, 0xF0, 0xFF }, 0x00 },
        { "blocks underlined", 25, 1, 0xF9, 0x41, { 0, 7, 8, 15 }, { 0xF0, 0x00, 0x0F, 0x0F }, 0xF0 },
        { "no bit 4 in simple graphics mode", 25, 1, 0xE1, 0x41, { 0, 7, 8, 15 }, { 0x80, 0x18, 0x00, 0x01 },
            0x00 },
        { "20 rows", 20, 0, 0xE1, 0x41, { 0, 2, 17, 19 }, { 0x00, 0x80, 0x01, 0x00 }, 0x00 },
        { "20 rows, underline on the last line", 20, 0, 0xE9, 0x41, { 2, 15, 17, 19 },
            { 0x80, 0x00, 0x01, 0x0F }, 0xF0 },
        { "20 rows, vertical line on every line", 20, 0, 0xF1, 0x41, { 0, 9, 18, 19 },
            { 0x08, 0x18, 0x08, 0x08 }, 0x00 },
        { "20 rows, reverse", 20, 0, 0xE5, 0x41, { 0, 2, 17, 19 }, { 0xFF, 0x7F, 0xFE, 0xFF }, 0x00 },
        { "20 rows, blocks on the pattern's lines", 20, 1, 0xF1, 0x41, { 1, 2, 12, 18 },
            { 0x00, 0xF0, 0x0F, 0x00 }, 0x00 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_rows(c.rows);
        display.simple_graphics = c.simple_graphics != 0;
        put_cell(0, 3, 0x41, 0x00, c.attribute);
        put_cell(0, 4, 0x20, 0x00, c.next_attribute);
        build_band_of(0);
        for (uint16_t n = 0; n < 4; ++n) {
            for (uint16_t i = 0; i < 8; ++i) {
                bool lit = ((c.expected[n] >> (7 - i)) & 1) != 0;
                ASSERT_EQ(cell_pixel(c.line[n], static_cast<uint16_t>(24 + i)), lit ? kWhite : kGraphics)
                    << "line " << c.line[n] << " pixel " << i;
            }
        }
        uint16_t underline_line = static_cast<uint16_t>(c.rows == 20 ? 19 : 15);
        for (uint16_t i = 0; i < 8; ++i) {
            bool lit = ((c.next_underline >> (7 - i)) & 1) != 0;
            ASSERT_EQ(cell_pixel(underline_line, static_cast<uint16_t>(32 + i)), lit ? kRed : kGraphics)
                << "next cell, pixel " << i;
        }
        EXPECT_EQ(count_in_line(underline_line, 40, 600, kGraphics), 600) << "no further";
    }
}

TEST_F(TextLayer, FullWidthUnderlineAndVerticalLines)
{
    patterns[0x3021] = std::vector<uint8_t>(32, 0x00);
    put_cell(0, 3, 0x10, 0x21, 0xF9); // vertical line and underline, 16 pixels wide
    put_cell(0, 4, 0x90, 0x21, 0x00); // the right half: its attribute is not read
    put_cell(0, 5, 0x20, 0x00, 0xE1);
    build_band_of(0);
    for (uint16_t y = 0; y < 15; ++y) {
        EXPECT_EQ(count_in_line(y, 24, 16, kWhite), 2) << "line " << y;
        EXPECT_EQ(cell_pixel(y, 28), kWhite) << "line " << y;
        EXPECT_EQ(cell_pixel(y, 36), kWhite) << "line " << y;
    }
    EXPECT_EQ(count_in_line(15, 24, 4, kGraphics), 4) << "underline starts 4 pixels late";
    EXPECT_EQ(count_in_line(15, 28, 12, kWhite), 12);
    EXPECT_EQ(count_in_line(15, 40, 4, kWhite), 4) << "and ends 4 pixels into the next cell";
    EXPECT_EQ(count_in_line(15, 44, 596, kGraphics), 596);
}

TEST_F(TextLayer, UnderlineStopsAtTheLastColumn)
{
    put_cell(0, 79, 0x55, 0x00, 0xE9);
    put_cell(0, 78, 0x20, 0x00, 0x41);
    build_band_of(0);
    EXPECT_EQ(count_in_line(15, 636, 4, kWhite), 4);
    EXPECT_EQ(count_in_line(15, 0, 636, kGraphics), 636) << "nothing wraps into column 0";
}

TEST_F(TextLayer, SimpleGraphicsHaveNoDoubleByteBlocks)
{
    display.simple_graphics = true;
    put_cell(0, 0, 0x10, 0x21, 0xF1); // full-width, solid
    put_cell(0, 1, 0x90, 0x21, 0xF1);
    put_cell(0, 2, 0x09, 0x21, 0xF1); // half-width, solid
    put_cell(0, 3, 0x10, 0x21, 0xF5); // full-width, reversed
    put_cell(0, 4, 0x90, 0x21, 0xF5);
    put_cell(0, 5, 0x23, 0x00, 0xF1); // '#' = 23h: bits 0, 1 left, bit 5 right
    build_band_of(0);
    for (uint16_t y = 0; y < 16; ++y) {
        EXPECT_EQ(count_in_line(y, 0, 24, kGraphics), 24) << "blank, line " << y;
        EXPECT_EQ(count_in_line(y, 24, 16, kWhite), 16) << "reversed blank, line " << y;
        uint8_t blocks = y < 4 ? 0xF0 : y < 8 ? 0xFF : 0x00;
        for (uint16_t i = 0; i < 8; ++i) {
            bool lit = ((blocks >> (7 - i)) & 1) != 0;
            EXPECT_EQ(cell_pixel(y, static_cast<uint16_t>(40 + i)), lit ? kWhite : kGraphics) << "line " << y;
        }
    }
}

TEST_F(TextLayer, DoubleByteHalvesNextToSimpleGraphicsCells)
{
    // Kanji 3021h: its left half 0C0h on every line, its right half 03h; '#'
    // is solid. Each case puts four cells from column `from` on (the rest of
    // the row secret and blank) and lists what line 8 of each of those
    // columns shows: the lit pixels (bit 7 = pixel 0) and their colour.
    std::vector<uint8_t> kanji(32);
    for (uint16_t i = 0; i < 32; i += 2) {
        kanji[i] = 0xC0;
        kanji[i + 1] = 0x03;
    }
    patterns[0x3021] = kanji;
    struct Cell {
        uint8_t first;
        uint8_t second;
        uint8_t attribute;
    };
    struct Shown {
        uint8_t pixels;
        uint8_t colour;
    };
    const Cell none = { 0x00, 0x00, 0x00 };
    const Shown blank = { 0x00, kGraphics };
    struct Case {
        const char* what;
        bool simple_graphics;
        uint16_t from;
        Cell cells[4];
        Shown shown[4];
    } const cases[] = {
        { "orphan right half with bit 4: one blank column, the next cell its own", true, 4,
            { { 0x90, 0x21, 0xF1 }, { 0x23, 0x00, 0x41 }, { 0x23, 0x00, 0xE1 }, none },
            { blank, { 0xFF, kRed }, { 0xFF, kWhite }, blank } },
        { "orphan right half without bit 4: a character starts there", true, 4,
            { { 0x90, 0x21, 0xE1 }, { 0x23, 0x00, 0x41 }, { 0x23, 0x00, 0x41 }, none },
            { { 0xC0, kWhite }, { 0x03, kWhite }, { 0xFF, kRed }, blank } },
        { "left half with bit 4, right half without: the right half starts the character", true, 4,
            { { 0x10, 0x21, 0xF1 }, { 0x90, 0x21, 0x41 }, { 0x23, 0x00, 0xE1 }, { 0x23, 0x00, 0xE1 } },
            { blank, { 0xC0, kRed }, { 0x03, kRed }, { 0xFF, kWhite } } },
        { "left half with bit 4 reversed: only its own column", true, 4,
            { { 0x10, 0x21, 0xF5 }, { 0x90, 0x21, 0x41 }, { 0x23, 0x00, 0xE1 }, none },
            { { 0xFF, kWhite }, { 0xC0, kRed }, { 0x03, kRed }, blank } },
        { "left half without bit 4, right half with: the pair in the left half's attribute", true, 4,
            { { 0x10, 0x21, 0xE1 }, { 0x90, 0x21, 0x55 }, { 0x23, 0x00, 0x41 }, none },
            { { 0xC0, kWhite }, { 0x03, kWhite }, { 0xFF, kRed }, blank } },
        { "both halves with bit 4: two blank columns", true, 4,
            { { 0x10, 0x21, 0xF1 }, { 0x90, 0x21, 0x51 }, { 0x23, 0x00, 0x41 }, none },
            { blank, blank, { 0xFF, kRed }, blank } },
        { "half-width code with bit 4: blank, the next cell its own", true, 4,
            { { 0x09, 0x21, 0xF1 }, { 0x23, 0x00, 0x41 }, none, none },
            { blank, { 0xFF, kRed }, blank, blank } },
        { "bit 4 as the vertical line: the pair with a line in each half", false, 4,
            { { 0x10, 0x21, 0xF1 }, { 0x90, 0x21, 0x41 }, { 0x23, 0x00, 0x41 }, none },
            { { 0xC8, kWhite }, { 0x0B, kWhite }, { 0xFF, kRed }, blank } },
        { "orphan right half without bit 4 in the vertical-line mode", false, 4,
            { { 0x90, 0x21, 0xE1 }, { 0x23, 0x00, 0x41 }, { 0x23, 0x00, 0x41 }, none },
            { { 0xC0, kWhite }, { 0x03, kWhite }, { 0xFF, kRed }, blank } },
        // Column 79: a character that would start there is a space.
        { "full-width in column 79", true, 76,
            { { 0x23, 0x00, 0x41 }, none, { 0x23, 0x00, 0x41 }, { 0x10, 0x21, 0xE5 } },
            { { 0xFF, kRed }, blank, { 0xFF, kRed }, { 0xFF, kWhite } } },
        { "orphan right half with bit 4 in column 79", true, 76,
            { none, none, { 0x23, 0x00, 0x41 }, { 0x90, 0x21, 0xF5 } },
            { blank, blank, { 0xFF, kRed }, { 0xFF, kWhite } } },
        { "orphan right half without bit 4 in column 79", true, 76,
            { none, none, { 0x23, 0x00, 0x41 }, { 0x90, 0x21, 0xE1 } },
            { blank, blank, { 0xFF, kRed }, blank } },
        { "left half with bit 4 in column 78, right half without in 79", true, 76,
            { none, { 0x23, 0x00, 0x41 }, { 0x10, 0x21, 0xF1 }, { 0x90, 0x21, 0x45 } },
            { blank, { 0xFF, kRed }, blank, { 0xFF, kRed } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.simple_graphics = c.simple_graphics;
        for (uint16_t m = 0; m < 80; ++m) {
            put_cell(0, m, 0x00, 0x00, 0x00);
        }
        for (uint16_t n = 0; n < 4; ++n) {
            put_cell(0, static_cast<uint16_t>(c.from + n), c.cells[n].first, c.cells[n].second,
                c.cells[n].attribute);
        }
        build_band_of(0);
        for (uint16_t n = 0; n < 4; ++n) {
            std::vector<uint8_t> expected;
            std::vector<uint8_t> got;
            for (uint16_t i = 0; i < 8; ++i) {
                bool lit = ((c.shown[n].pixels >> (7 - i)) & 1) != 0;
                expected.push_back(lit ? c.shown[n].colour : kGraphics);
                got.push_back(cell_pixel(8, static_cast<uint16_t>((c.from + n) * 8 + i)));
            }
            EXPECT_EQ(got, expected) << "column " << c.from + n;
        }
        EXPECT_EQ(count_in_line(8, 0, static_cast<uint16_t>(c.from * 8), kGraphics), c.from * 8)
            << "nothing before";
        uint16_t after = static_cast<uint16_t>((c.from + 4) * 8);
        EXPECT_EQ(count_in_line(8, after, static_cast<uint16_t>(640 - after), kGraphics), 640 - after)
            << "nothing after";
    }
}

TEST(TextColourTable, EntriesOutsideTheGraphicsColours)
{
    const uint8_t expected[8] = { 0x00, 0xFC, 0xF9, 0xFD, 0xFA, 0xFE, 0xFB, 0xFF };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(text_colour_table.index[i], expected[i] * 0x01010101u);
    }
}

TEST_F(TextLayer, ReverseCellPaintsTheClearPixels)
{
    put_cell(0, 0, 0x41, 0x00, 0xE5);
    build_band_of(0);
    const std::vector<uint8_t>& letter = patterns[0x8041];
    for (uint16_t y = 0; y < 16; ++y) {
        for (uint16_t i = 0; i < 8; ++i) {
            bool set = (letter[y] >> (7 - i)) & 1;
            ASSERT_EQ(cell_pixel(y, i), set ? kGraphics : kWhite) << "line " << y << " pixel " << i;
        }
    }
}

TEST_F(TextLayer, TwentyLineCellsCentreTheSixteenLinePattern)
{
    set_rows(20);
    put_cell(0, 0, 0x41, 0x00, 0xE1); // single-byte
    put_cell(0, 1, 0x10, 0x21, 0xE1); // full-width, solid
    put_cell(0, 3, 0x09, 0x21, 0xE1); // half-width, solid
    put_cell(0, 4, 0x20, 0x00, 0xE5); // reversed space
    build_band_of(0);
    for (uint16_t y : { 0, 1, 18, 19 }) {
        EXPECT_EQ(count_in_line(y, 0, 32, kGraphics), 32) << "blank line " << y;
        EXPECT_EQ(count_in_line(y, 32, 8, kWhite), 8) << "reverse paints blank line " << y;
    }
    EXPECT_EQ(cell_pixel(2, 0), kWhite) << "pattern line 0 at cell line 2";
    EXPECT_EQ(cell_pixel(17, 7), kWhite) << "pattern line 15 at cell line 17";
    EXPECT_EQ(cell_pixel(9, 3), kWhite) << "pattern line 7 at cell line 9";
    for (uint16_t y = 2; y < 18; ++y) {
        EXPECT_EQ(count_in_line(y, 8, 16, kWhite), 16) << "full-width line " << y;
        EXPECT_EQ(count_in_line(y, 24, 8, kWhite), 8) << "half-width line " << y;
    }
}

TEST_F(TextLayer, SixteenLineCellsStartAtTheTop)
{
    put_cell(0, 0, 0x10, 0x21, 0xE1);
    build_band_of(0);
    for (uint16_t y = 0; y < 16; ++y) {
        EXPECT_EQ(count_in_line(y, 0, 16, kWhite), 16) << "line " << y;
    }
}

TEST_F(TextLayer, CellDecoding)
{
    // Solid double-byte patterns; the next cell is a solid '#' in red, so a
    // skipped next cell shows white and a drawn one red.
    struct Case {
        uint8_t first;
        uint8_t second;
        uint16_t bios_code; // 0: from the cache
        bool full_width;
    } const cases[] = {
        { 0x23, 0x00, 0, false },
        { 0x10, 0x21, 0x3021, true },
        { 0x09, 0x21, 0x2921, false },
        { 0x0A, 0x30, 0x2A30, false },
        { 0x0B, 0x7E, 0x2B7E, false },
        { 0x08, 0x21, 0x2821, true },
        { 0x0C, 0x21, 0x2C21, true },
        { 0x89, 0x22, 0x2922, false },
        { 0x90, 0x21, 0x3021, true },
        { 0x5F, 0x7E, 0x7F7E, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.first) << " " << int(c.second));
        sim::machine().font_reads.clear();
        put_cell(0, 5, c.first, c.second, 0xE1);
        put_cell(0, 6, 0x23, 0x00, 0x41);
        build_band_of(0);
        EXPECT_EQ(count_in_line(8, 40, 8, kWhite), 8);
        EXPECT_EQ(count_in_line(8, 48, 8, c.full_width ? kWhite : kRed), 8);
        EXPECT_EQ(double_byte_reads(),
            c.bios_code == 0 ? std::vector<uint16_t> {} : std::vector<uint16_t> { c.bios_code });
        put_cell(0, 5, 0, 0, 0);
        put_cell(0, 6, 0, 0, 0);
    }
}

TEST_F(TextLayer, RightHalfCellContributesNothing)
{
    put_cell(0, 10, 0x10, 0x21, 0xE1);
    put_cell(0, 11, 0x41, 0x00, 0x45); // would show as a reversed red 'A'
    put_cell(0, 12, 0x23, 0x00, 0x41);
    build_band_of(0);
    for (uint16_t y = 0; y < 16; ++y) {
        EXPECT_EQ(count_in_line(y, 80, 16, kWhite), 16) << "line " << y;
        EXPECT_EQ(count_in_line(y, 96, 8, kRed), 8) << "the cell after the pair is its own";
    }
    EXPECT_EQ(count_in_line(0, 0, 640, kRed), 8);
}

TEST_F(TextLayer, FullWidthInTheLastColumnBecomesASpace)
{
    put_cell(0, 78, 0x23, 0x00, 0x41);
    put_cell(0, 79, 0x10, 0x21, 0xE5); // reverse: the space fills its cell
    build_band_of(0);
    for (uint16_t y = 0; y < 16; ++y) {
        EXPECT_EQ(count_in_line(y, 632, 8, kWhite), 8) << "line " << y;
        EXPECT_EQ(count_in_line(y, 624, 8, kRed), 8) << "line " << y;
    }
    EXPECT_EQ(double_byte_reads(), std::vector<uint16_t> {}) << "the space comes from the cache";

    put_cell(0, 79, 0x10, 0x21, 0xE1); // not reversed: nothing shows
    build_band_of(0);
    EXPECT_EQ(count_in_line(8, 632, 8, kGraphics), 8);
}

TEST_F(TextLayer, RowIndexSelectsTheSnapshotRow)
{
    put_cell(0, 0, 0x23, 0x00, 0xE1);
    put_cell(24, 1, 0x23, 0x00, 0x41);
    build_band_of(24);
    EXPECT_EQ(count_in_line(3, 0, 8, kGraphics), 8);
    EXPECT_EQ(count_in_line(3, 8, 8, kRed), 8);

    set_rows(20);
    put_cell(19, 79, 0x23, 0x00, 0x41);
    build_band_of(19);
    EXPECT_EQ(count_in_line(10, 632, 8, kRed), 8);
    EXPECT_EQ(count_in_line(10, 0, 632, kGraphics), 632);
}

TEST_F(TextLayer, CacheIsFilledOnceBetweenThePortWrites)
{
    std::vector<size_t> port_writes_at_read;
    auto font = machine().font_reader;
    machine().font_reader = [&](uint16_t dx, uint8_t* buffer) {
        port_writes_at_read.push_back(machine().port_writes.size());
        font(dx, buffer);
    };
    put_cell(0, 0, 0x10, 0x21, 0xE1);
    put_cell(0, 2, 0x41, 0x00, 0xE1);
    build_band_of(0);

    // The first cell is full-width, yet the fill comes first.
    ASSERT_EQ(machine_reads().size(), 257u);
    for (uint16_t c = 0; c < 256; ++c) {
        EXPECT_EQ(machine_reads()[c], 0x8000 + c);
        EXPECT_EQ(port_writes_at_read[c], 1u) << "after 0Bh, before 0Ah";
    }
    EXPECT_EQ(machine_reads()[256], 0x3021);
    using Writes = std::vector<std::pair<uint16_t, uint8_t>>;
    EXPECT_EQ(machine().port_writes, (Writes { { 0x68, 0x0B }, { 0x68, 0x0A } }));

    // The next capture: single-byte patterns from the cache, double-byte
    // patterns from the BIOS again, the register left alone.
    build_band_of(0);
    EXPECT_EQ(machine_reads().size(), 258u);
    EXPECT_EQ(machine_reads()[257], 0x3021);
    EXPECT_EQ(machine().port_writes.size(), 2u);
}

TEST_F(TextLayer, CacheKeepsWhatTheFirstFillRead)
{
    build_band_of(0);
    patterns[0x8041] = std::vector<uint8_t>(16, 0xFF); // the font changes afterwards
    put_cell(0, 0, 0x41, 0x00, 0xE1);
    build_band_of(0);
    EXPECT_EQ(count_in_line(0, 0, 8, kWhite), 1) << "still the pattern of the fill";
}

TEST_F(TextLayer, FullWidthCellTakesNoMoreThanTheReportedPattern)
{
    // Sizes a BIOS might report, in units of 8 dots: the cell takes the
    // bytes reported, never more than the 32 the buffer holds (two a line of
    // a full-width cell, 16 lines at most); the lines past them are blank.
    struct Case {
        uint8_t width_units;
        uint8_t height_units;
        uint16_t lines;
    } const cases[] = {
        { 1, 2, 8 },
        { 2, 2, 16 },
        { 4, 4, 16 },
        { 0, 2, 0 },
        { 1, 1, 4 },
        { 128, 64, 16 }, // a 16-bit product would be 0
        { 255, 255, 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.width_units) << "x" << int(c.height_units));
        machine().font_reader = [&](uint16_t, uint8_t* buffer) {
            buffer[0] = c.width_units;
            buffer[1] = c.height_units;
            for (uint16_t i = 0; i < kFontPatternRoom; ++i) {
                buffer[2 + i] = static_cast<uint8_t>(0x40 + i);
            }
        };
        // Pixel 1 of either half is bit 6 of its byte: set in every
        // pattern byte 40h + i.
        put_cell(0, 10, 0x30, 0x21, 0xE1);
        put_cell(0, 11, 0x30, 0x21, 0xE1);
        build_band_of(0);
        for (uint16_t y = 0; y < cell_height(); ++y) {
            bool drawn = y < c.lines;
            EXPECT_EQ(cell_pixel(y, 10 * 8 + 1) == kWhite, drawn) << "line " << y << ", left half";
            EXPECT_EQ(cell_pixel(y, 11 * 8 + 1) == kWhite, drawn) << "line " << y << ", right half";
        }
    }
}

TEST_F(TextLayer, CacheFillCopiesWhatTheBiosReportsUpToTheEntry)
{
    // Entry bytes past a shorter report are cleared, not left as the memory
    // held them (the fill is all that writes the cache); a longer one never
    // reaches the next entry (nor past the last).
    struct Case {
        uint8_t width_units;
        uint8_t height_units;
        uint16_t copied;
    } const cases[] = {
        { 1, 2, 16 },
        { 2, 1, 16 },
        { 4, 4, 16 },
        { 255, 255, 16 },
        { 1, 1, 8 },
        { 0, 2, 0 },
        { 2, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.width_units) << "x" << int(c.height_units));
        // Whatever the cache's memory held (the start-up code lay there).
        std::memset(&glyph_cache, 0xCC, sizeof(glyph_cache));
        glyph_cache_filled = false;
        machine().font_reader = [&](uint16_t dx, uint8_t* buffer) {
            buffer[0] = c.width_units;
            buffer[1] = c.height_units;
            for (uint16_t i = 0; i < kFontPatternRoom; ++i) {
                buffer[2 + i] = static_cast<uint8_t>(dx + i);
            }
        };
        build_band_of(0);
        // The two bytes before each pattern (its blank lines) and the tail
        // after the last are cleared, the pattern bytes past what the BIOS
        // gave too.
        for (uint16_t code = 0; code < 256; ++code) {
            for (uint16_t i = 0; i < kGlyphCacheEntrySize; ++i) {
                uint16_t p = static_cast<uint16_t>(i - kGlyphBlankAbove);
                bool written = i >= kGlyphBlankAbove && p < c.copied;
                ASSERT_EQ(glyph_cache.entries[code][i], written ? static_cast<uint8_t>(code + p) : 0)
                    << "entry " << code << " byte " << i;
            }
        }
        EXPECT_EQ(glyph_cache.tail[0], 0);
        EXPECT_EQ(glyph_cache.tail[1], 0);
        EXPECT_TRUE(glyph_cache_filled);
    }
}

TEST_F(TextLayer, OversizedPatternsStayInsideCacheAndGlyphBuffer)
{
    machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
        buffer[0] = 4;
        buffer[1] = 4;
        for (uint16_t i = 0; i < kFontPatternRoom; ++i) {
            buffer[2 + i] = static_cast<uint8_t>(dx);
        }
    };
    put_cell(0, 0, 0x10, 0x21, 0xE1);
    put_cell(0, 79, 0x09, 0x21, 0xE1);
    build_band_of(0);
    for (uint16_t c = 0; c < 256; ++c) {
        for (uint16_t i = 0; i < kGlyphLines; ++i) {
            ASSERT_EQ(glyph_cache.entries[c][kGlyphBlankAbove + i], c) << "entry " << c;
        }
    }
    EXPECT_TRUE(glyph_cache_filled);
    EXPECT_EQ(count_in_line(0, 0, 640, kWhite) > 0, true);
}

}

namespace {

// What one column of the mixed row below shows on cell line e of a cell of
// height lines (the 16 pattern lines from top on): the bits of each kind,
// and the colour they take.
enum CellKind {
    Glyph,
    Reversed,
    FullLeft,
    FullRight,
    FullLeftReversed,
    FullRightReversed,
    Underlined,
    Spilled
};
struct MixedColumn {
    uint8_t first;
    uint8_t second;
    uint8_t attribute;
    CellKind kind;
    uint8_t colour;
};

} // namespace

TEST_F(TextLayer, EveryKindOfCellSideBySideTakesItsOwnLinesAndColour)
{
    // Plain cells around reversed ones, full-width characters plain and
    // reversed, an underline that runs into a plain cell, a half-width
    // character; attributes that come back after others.
    std::vector<uint8_t> wide(32);
    for (uint16_t i = 0; i < 16; ++i) {
        wide[2 * i] = static_cast<uint8_t>(0x80 >> (i % 8));
        wide[2 * i + 1] = static_cast<uint8_t>(0x01 << (i % 8));
    }
    patterns[0x3021] = wide;
    const MixedColumn columns[] = {
        { 0x41, 0x00, 0xE1, Glyph, kWhite },
        { 0x41, 0x00, 0x45, Reversed, kRed },
        { 0x41, 0x00, 0xE1, Glyph, kWhite },
        { 0x10, 0x21, 0x41, FullLeft, kRed },
        { 0x10, 0x21, 0x41, FullRight, kRed },
        { 0x23, 0x00, 0xE1, Glyph, kWhite },
        { 0x10, 0x21, 0xE5, FullLeftReversed, kWhite },
        { 0x10, 0x21, 0xE5, FullRightReversed, kWhite },
        { 0x41, 0x00, 0x41, Glyph, kRed },
        { 0x41, 0x00, 0xE9, Underlined, kWhite },
        { 0x41, 0x00, 0xE1, Spilled, kWhite },
        { 0x09, 0x21, 0xE1, Glyph, kWhite }, // half-width: solid
        { 0x41, 0x00, 0x41, Glyph, kRed },
    };
    const uint16_t count = sizeof(columns) / sizeof(columns[0]);
    for (uint16_t rows : { 25, 20 }) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        set_rows(rows);
        sim::machine().font_reads.clear();
        for (uint16_t m = 0; m < count; ++m) {
            put_cell(0, m, columns[m].first, columns[m].second, columns[m].attribute);
        }
        build_band_of(0);
        uint16_t height = cell_height();
        uint16_t top = rows == 20 ? 2 : 0;
        for (uint16_t m = 0; m < count; ++m) {
            const MixedColumn& c = columns[m];
            const std::vector<uint8_t>& glyph = c.first == 0x41 ? patterns[0x8041]
                : c.second != 0 && c.first != 0x10              ? std::vector<uint8_t>(16, 0xFF)
                                                                : patterns[0x8023];
            for (uint16_t e = 0; e < height; ++e) {
                bool in_pattern = e >= top && e < top + 16;
                uint16_t line = static_cast<uint16_t>(e - top);
                uint8_t bits = 0;
                switch (c.kind) {
                case Glyph:
                case Reversed:
                case Underlined:
                case Spilled:
                    bits = in_pattern ? glyph[line] : 0;
                    break;
                case FullLeft:
                case FullLeftReversed:
                    bits = in_pattern ? wide[2 * line] : 0;
                    break;
                case FullRight:
                case FullRightReversed:
                    bits = in_pattern ? wide[2 * line + 1] : 0;
                    break;
                }
                if (c.kind == Reversed || c.kind == FullLeftReversed || c.kind == FullRightReversed) {
                    bits = static_cast<uint8_t>(~bits);
                }
                if (e == height - 1 && c.kind == Underlined) {
                    bits = static_cast<uint8_t>(bits | 0x0F);
                }
                if (e == height - 1 && c.kind == Spilled) {
                    bits = static_cast<uint8_t>(bits | 0xF0);
                }
                for (uint16_t i = 0; i < 8; ++i) {
                    bool set = ((bits >> (7 - i)) & 1) != 0;
                    ASSERT_EQ(cell_pixel(e, static_cast<uint16_t>(m * 8 + i)), set ? c.colour : kGraphics)
                        << "column " << m << ", line " << e << ", pixel " << i;
                }
            }
        }
        EXPECT_EQ(count_in_line(
                      8, static_cast<uint16_t>(count * 8), static_cast<uint16_t>(640 - count * 8), kGraphics),
            640 - count * 8)
            << "the spaces after them";
        EXPECT_EQ(double_byte_reads(), (std::vector<uint16_t> { 0x3021, 0x3021, 0x2921 }))
            << "one read a double-byte character";
    }
}

TEST_F(TextLayer, ARowOfSpacesShowsWhatItsAttributesDraw)
{
    // Every cell a space (its glyph blank) but the one of each case; the row
    // shows text exactly where that cell draws some.
    struct Case {
        const char* name;
        uint8_t first;
        uint8_t second;
        uint8_t attribute;
        int lit; // pixels of the cell's line 8 in white
    } const cases[] = {
        { "plain spaces", 0x20, 0x00, 0xE1, 0 },
        { "a reversed space", 0x20, 0x00, 0xE5, 8 },
        { "a solid character", 0x23, 0x00, 0xE1, 8 },
        { "a full-width character", 0x10, 0x21, 0xE1, 16 },
        { "a reversed secret space", 0x20, 0x00, 0xE4, 8 },
        { "a space with the vertical line", 0x20, 0x00, 0xF1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t m = 0; m < 80; ++m) {
            put_cell(1, m, 0x20, 0x00, 0xE1);
        }
        put_cell(1, 40, c.first, c.second, c.attribute);
        if (c.second != 0) {
            put_cell(1, 41, c.first, c.second, c.attribute);
        }
        build_band_of(1);
        EXPECT_EQ(count_in_line(8, 320, 16, kWhite), c.lit);
        EXPECT_EQ(count_in_line(8, 0, 640, kWhite), c.lit) << "nothing elsewhere";
    }
}
