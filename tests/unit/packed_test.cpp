// The PC-9821's 256-colour screen: save_screen on a simulated machine in
// packed-pixel mode (the banks behind the windows, a 256-entry palette whose
// colour number reads back), against the pixels and palette it was given:
// the 8-bit file and where its text colours go, the 24-bit file when they do
// not fit, -rle, -png (a palette PNG of the 8-bit file's table, an RGB one of
// the 24-bit file's lines), -nograph, and what the capture leaves of the
// machine's registers.
#include "pictake/packed/packed.h"
#include "pictake/startup/capture_setup.h"
#include "pictake/startup/memory_layout.h"
#include "picture_fixture.h"
#include "platform/pc98.h"
#include "png_decoder.h"
#include "rle8_decoder.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kFile[] = "C:\\IMAGE_00.bmp";
const uint8_t kFirstBank = 0x35;
const uint8_t kSecondBank = 0x5A;
const uint8_t kPaletteNumber = 0x77;
const uint8_t kWhite = 0xE1;

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Every index of the 256 in every line, in a different order each line.
uint8_t every_index(uint16_t x, uint16_t y)
{
    return static_cast<uint8_t>(x * 7 + y * 13 + (x >> 8));
}

// Indices 0 to 249 only.
uint8_t below_250(uint16_t x, uint16_t y)
{
    return static_cast<uint8_t>((x * 3 + y * 5) % 250);
}

// Indices 0 to 254 only: one free.
uint8_t below_255(uint16_t x, uint16_t y)
{
    return static_cast<uint8_t>((x * 3 + y * 5) % 255);
}

// Indices 0 to 249, but every index in the last line: the scan counts
// after the first 16 lines, and the end must count again.
uint8_t every_index_in_the_last_line(uint16_t x, uint16_t y)
{
    return y == 399 ? every_index(x, y) : below_250(x, y);
}

// A glyph pattern of every single-byte code but the space, which is blank.
uint8_t glyph_line(uint16_t code, uint16_t e)
{
    return code == 0x20 ? 0 : static_cast<uint8_t>((code * 29 + e * 53) ^ 0x81);
}

class Packed : public PictureTest {
protected:
    // Green, red, blue of each colour number, as the hardware holds them.
    std::array<std::array<uint8_t, 3>, 256> palette {};
    uint8_t number = kPaletteNumber;
    // The screen's lines: 480 where the test records the 31 kHz screen.
    uint16_t height = 400;

    void SetUp() override
    {
        PictureTest::SetUp();
        machine().packed_pixels = true;
        sim::poke8(0, pc98::kPackedModeOffset, pc98::kPackedModeBit);
        context.packed_part = true;
        sim::poke8(pc98::kPackedRegisterSegment, pc98::kFirstWindowBankOffset, kFirstBank);
        sim::poke8(pc98::kPackedRegisterSegment, pc98::kSecondWindowBankOffset, kSecondBank);
        for (uint16_t i = 0; i < 256; ++i) {
            // No entry is a text colour: each component a value not 00h or FFh.
            palette[i] = { static_cast<uint8_t>(1 + i % 254), static_cast<uint8_t>(1 + (i * 7) % 254),
                static_cast<uint8_t>(1 + (i * 13) % 254) };
        }
        machine().port_reader = [this](uint16_t port) -> uint8_t {
            switch (port) {
            case pc98::kPaletteNumberPort:
                return number;
            case pc98::kPaletteGreenPort:
                return palette[number][0];
            case pc98::kPaletteRedPort:
                return palette[number][1];
            case pc98::kPaletteBluePort:
                return palette[number][2];
            default:
                return 0xFF;
            }
        };
        machine().port_writer = [this](uint16_t port, uint8_t value) {
            if (port == pc98::kPaletteNumberPort) {
                number = value;
            }
        };
        machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
            buffer[0] = 1;
            buffer[1] = 2;
            for (uint16_t e = 0; e < 16; ++e) {
                buffer[2 + e] = glyph_line(static_cast<uint16_t>(dx & 0xFF), e);
            }
        };
        paint(every_index);
    }

    void paint(uint8_t (*pixel)(uint16_t, uint16_t))
    {
        for (uint16_t y = 0; y < height; ++y) {
            for (uint16_t x = 0; x < 640; ++x) {
                machine().packed_vram[y * 640u + x] = pixel(x, y);
            }
        }
    }

    std::vector<uint8_t> save()
    {
        file_counter = 0;
        machine().port_writes.clear();
        machine().fourth_plane_writes.clear();
        EXPECT_TRUE(save_screen(context));
        EXPECT_EQ(machine().console, "");
        return sim::file(kFile).data;
    }

    // The screen's pixel at x, y (0 = top) as the display shows it, blue,
    // green, red: a text pixel where a cell of the text screen lights it.
    std::array<uint8_t, 3> shown(uint16_t x, uint16_t y) const
    {
        uint16_t k = static_cast<uint16_t>(((y / 16) * 80 + x / 8) * 2);
        uint8_t code = sim::peek8(pc98::kTextVramSegment, k);
        uint8_t attribute = sim::peek8(pc98::kTextVramSegment, static_cast<uint16_t>(0x2000 + k));
        if ((attribute & 1) != 0 && ((glyph_line(code, y % 16) << (x % 8)) & 0x80) != 0) {
            uint8_t c = static_cast<uint8_t>(attribute >> 5); // green, red, blue
            return { static_cast<uint8_t>(c & 1 ? 0xFF : 0), static_cast<uint8_t>(c & 4 ? 0xFF : 0),
                static_cast<uint8_t>(c & 2 ? 0xFF : 0) };
        }
        const std::array<uint8_t, 3>& grb = palette[sim::machine().packed_vram.at(y * 640u + x)];
        return { grb[2], grb[0], grb[1] };
    }

    // What a file pixel shows, through its colour table or its own bytes.
    static std::array<uint8_t, 3> file_pixel(const std::vector<uint8_t>& file, uint16_t x, uint16_t y)
    {
        uint16_t bits = u16(file, 28);
        size_t line = u32(file, 10) + (u32(file, 22) - 1u - y) * 640u * (bits / 8);
        if (bits == 24) {
            size_t at = line + x * 3u;
            return { file.at(at), file.at(at + 1), file.at(at + 2) };
        }
        size_t entry = 54 + file.at(line + x) * 4u;
        return { file.at(entry), file.at(entry + 1), file.at(entry + 2) };
    }

    // Counts the pixels of the file that differ from the screen.
    size_t differing(const std::vector<uint8_t>& file) const
    {
        size_t n = 0;
        for (uint16_t y = 0; y < height; ++y) {
            for (uint16_t x = 0; x < 640; ++x) {
                n += file_pixel(file, x, y) != shown(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    void put_text(uint16_t row, uint16_t column, const char* text, uint8_t attribute)
    {
        for (; *text != 0; ++text, ++column) {
            put_cell(row, column, static_cast<uint8_t>(*text), 0, attribute);
        }
    }

    // What the capture did to the machine besides reading: the bank registers
    // hold what they held, E000h was written at those two alone, the colour
    // number was put back, and no port but A8h was written (and the mode
    // port around the first capture's glyph cache fill).
    void expect_registers_left_alone()
    {
        EXPECT_EQ(sim::peek8(pc98::kPackedRegisterSegment, pc98::kFirstWindowBankOffset), kFirstBank);
        EXPECT_EQ(sim::peek8(pc98::kPackedRegisterSegment, pc98::kSecondWindowBankOffset), kSecondBank);
        for (const auto& write : machine().fourth_plane_writes) {
            EXPECT_TRUE(write.first == 0xE0004 || write.first == 0xE0006) << std::hex << write.first;
        }
        EXPECT_EQ(number, kPaletteNumber);
        for (const auto& write : machine().port_writes) {
            EXPECT_TRUE(write.first == pc98::kPaletteNumberPort || write.first == pc98::kModeFlipFlopPort)
                << std::hex << write.first;
        }
    }
};

TEST_F(Packed, EightBitFileHoldsThePixelsAndThePalette)
{
    std::vector<uint8_t> file = save();
    ASSERT_EQ(file.size(), 257078u);
    EXPECT_EQ(u16(file, 28), 8u);
    EXPECT_EQ(u32(file, 10), 1078u);
    EXPECT_EQ(u32(file, 2), 257078u);
    EXPECT_EQ(u32(file, 30), 0u);
    EXPECT_EQ(u32(file, 34), 256000u);
    EXPECT_EQ(u32(file, 46), 256u);
    // As every 8-bit file of the program, plain or -rle (whose sink puts the
    // headers again).
    EXPECT_EQ(u32(file, 50), 42u);
    for (uint16_t i = 0; i < 256; ++i) {
        EXPECT_EQ(file[54 + i * 4], palette[i][2]) << i;
        EXPECT_EQ(file[55 + i * 4], palette[i][0]) << i;
        EXPECT_EQ(file[56 + i * 4], palette[i][1]) << i;
    }
    size_t wrong = 0;
    for (uint32_t y = 0; y < 400; ++y) {
        for (uint32_t x = 0; x < 640; ++x) {
            wrong += file[1078 + (399 - y) * 640 + x] != machine().packed_vram[y * 640 + x] ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0u);
    expect_registers_left_alone();
    // The palette was read once, each colour number in turn, then its number
    // put back.
    std::vector<std::pair<uint16_t, uint8_t>> writes = machine().port_writes;
    writes.erase(writes.begin(), writes.end() - 257);
    for (uint16_t i = 0; i < 257; ++i) {
        EXPECT_EQ(writes[i], std::make_pair(pc98::kPaletteNumberPort, uint8_t(i < 256 ? i : kPaletteNumber)));
    }
}

TEST_F(Packed, TextColoursTakeAnEntryOfTheirColourOrAFreeIndex)
{
    struct Case {
        const char* name;
        uint8_t (*pixels)(uint16_t, uint16_t);
        int white_entry; // an entry of the palette made white, or -1
        bool rgb;
        uint8_t white_index; // in an 8-bit file
        uint8_t red_index;
    };
    const Case cases[] = {
        // Red and white have no entry, 250 and 251 are free: they take them,
        // in the order of their colour codes (red 1, white 7).
        { "free indices", below_250, -1, false, 251, 250 },
        // White has one: only red takes a free index, the first.
        { "white held, red free", below_250, 200, false, 200, 250 },
        // Held but every index used: red finds none.
        { "no index free", every_index, 200, true, 0, 0 },
        { "none held, no index free", every_index, -1, true, 0, 0 },
        { "the last line takes the free ones", every_index_in_the_last_line, -1, true, 0, 0 },
    };
    const std::array<std::array<uint8_t, 3>, 256> kept = palette;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palette = kept;
        if (c.white_entry >= 0) {
            palette[static_cast<size_t>(c.white_entry)] = { 0xFF, 0xFF, 0xFF };
        }
        paint(c.pixels);
        put_text(3, 10, "WHITE text", kWhite);
        put_text(20, 0, "red", 0x41);
        std::vector<uint8_t> file = save();
        EXPECT_EQ(u16(file, 28), c.rgb ? 24u : 8u);
        EXPECT_EQ(differing(file), 0u);
        expect_registers_left_alone();
        if (c.rgb) {
            EXPECT_EQ(file.size(), 54u + 1920u * 400u);
            continue;
        }
        // The letter W's first lit pixel on the cell's top line.
        uint8_t top = glyph_line('W', 0);
        uint16_t x = 80;
        while ((top & 0x80) == 0) {
            top = static_cast<uint8_t>(top << 1);
            ++x;
        }
        EXPECT_EQ(file.at(1078 + (399u - 48u) * 640u + x), c.white_index);
        EXPECT_EQ(packed_choice.text_index[7], c.white_index);
        EXPECT_EQ(packed_choice.text_index[1], c.red_index);
        // The entries the text took hold its colours; the others the palette.
        EXPECT_EQ(file.at(54 + c.white_index * 4u), 0xFF);
        EXPECT_EQ(file.at(56 + c.red_index * 4u), 0xFF);
        EXPECT_EQ(file.at(55 + c.red_index * 4u), 0x00);
    }
}

TEST_F(Packed, OnlyColoursThatDrawAskForAnIndex)
{
    // One free index, taken by the white text; the blue cells ask for a
    // second only where they draw something.
    struct Case {
        const char* name;
        uint8_t attribute; // of the blue cells
        uint8_t code;
        bool rgb;
    };
    const Case cases[] = {
        { "blue spaces", 0x21, ' ', false },
        { "hidden blue letters", 0x20, 'B', false },
        { "blue letters", 0x21, 'B', true },
        { "reversed blue spaces", 0x25, ' ', true },
        { "underlined blue spaces", 0x29, ' ', true },
        { "blue spaces with the vertical line", 0x31, ' ', true },
    };
    paint(below_255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t m = 0; m < 80; ++m) {
            put_cell(10, m, c.code, 0, c.attribute);
        }
        put_text(0, 0, "white", kWhite);
        std::vector<uint8_t> file = save();
        EXPECT_EQ(u16(file, 28), c.rgb ? 24u : 8u);
        // shown() knows the pattern and colour alone, not reverse or lines.
        if ((c.attribute & 0x1C) == 0) {
            EXPECT_EQ(differing(file), 0u);
        }
    }
    // A white underline runs into the blue space after it, in blue.
    for (uint16_t m = 0; m < 80; ++m) {
        put_cell(10, m, ' ', 0, 0x21);
    }
    put_cell(10, 5, 'u', 0, static_cast<uint8_t>(kWhite | 0x08));
    EXPECT_EQ(u16(save(), 28), 24u);
}

TEST_F(Packed, TwentyFourBitFileHeaderAndRle)
{
    put_text(0, 0, "every colour:", kWhite);
    for (uint8_t c = 0; c < 8; ++c) {
        put_text(1, static_cast<uint16_t>(c * 10), "colour", static_cast<uint8_t>(c << 5 | 1));
    }
    for (bool rle : { false, true }) {
        SCOPED_TRACE(rle ? "-rle" : "plain");
        capture_settings.rle = rle;
        std::vector<uint8_t> file = save();
        ASSERT_EQ(file.size(), 768054u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(u32(file, 2), 768054u);
        EXPECT_EQ(u32(file, 10), 54u);
        EXPECT_EQ(u32(file, 14), 40u);
        EXPECT_EQ(u32(file, 18), 640u);
        EXPECT_EQ(u32(file, 22), 400u);
        EXPECT_EQ(u16(file, 26), 1u);
        EXPECT_EQ(u16(file, 28), 24u);
        // BI_RLE8 holds indices: -rle writes the 24-bit file plain.
        EXPECT_EQ(u32(file, 30), 0u);
        EXPECT_EQ(u32(file, 34), 768000u);
        EXPECT_EQ(u32(file, 46), 0u);
        EXPECT_EQ(u32(file, 50), 0u);
        EXPECT_EQ(differing(file), 0u);
        expect_registers_left_alone();
    }
}

TEST_F(Packed, RleEightBitFileDecodesToThePlainOne)
{
    paint(below_250);
    put_text(5, 5, "some text", kWhite);
    capture_settings.rle = false;
    std::vector<uint8_t> plain = save();
    capture_settings.rle = true;
    std::vector<uint8_t> encoded = save();
    ASSERT_GT(encoded.size(), 1078u);
    EXPECT_EQ(u32(encoded, 30), 1u);
    EXPECT_EQ(u32(encoded, 2), encoded.size());
    EXPECT_EQ(u32(encoded, 34), encoded.size() - 1078u);
    EXPECT_TRUE(std::equal(plain.begin() + 54, plain.begin() + 1078, encoded.begin() + 54));
    EXPECT_EQ(u32(encoded, 50), u32(plain, 50));
    Rle8Decoded decoded = rle8_decode(encoded.data() + 1078, encoded.size() - 1078, 640, 400);
    EXPECT_EQ(decoded.error, "");
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), plain.begin() + 1078));
    expect_registers_left_alone();
}

// Indices 0 to 249 in the first 400 lines, 250 in the 80 below them.
uint8_t index_250_below_line_400(uint16_t x, uint16_t y)
{
    return y < 400 ? below_250(x, y) : 250;
}

TEST_F(Packed, TallScreenIsFourHundredAndEightyLines)
{
    // The 31 kHz screen as the BIOS records it: 480 lines of 30 text rows
    // (the context's 25 are the 24 kHz screen's), the picture through bank
    // 9, whose line 479 ends at 4B000h.
    sim::poke8(0, pc98::kGraphicsAreaOffset, pc98::kGraphicsAreaKeptBit | pc98::kTallScreenArea);
    context.rows = 25;
    height = 480;
    struct Case {
        const char* name;
        uint8_t (*pixels)(uint16_t, uint16_t);
        bool rle;
        uint16_t bits;
        uint32_t image_bytes; // 0: as encoded
    };
    const Case cases[] = {
        { "8-bit", index_250_below_line_400, false, 8, 307200 },
        { "8-bit -rle", index_250_below_line_400, true, 8, 0 },
        { "24-bit", every_index, false, 24, 921600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture_settings.rle = c.rle;
        paint(c.pixels);
        put_text(0, 0, "top", kWhite);
        // The last two rows lie below the 400-line screen's 25.
        put_text(28, 40, "red", 0x41);
        put_text(29, 70, "WHITE", kWhite);
        std::vector<uint8_t> file = save();
        uint32_t offset = c.bits == 24 ? 54 : 1078;
        EXPECT_EQ(u32(file, 18), 640u);
        EXPECT_EQ(u32(file, 22), 480u);
        EXPECT_EQ(u16(file, 28), c.bits);
        EXPECT_EQ(u32(file, 10), offset);
        EXPECT_EQ(u32(file, 2), file.size());
        EXPECT_EQ(u32(file, 30), c.rle ? 1u : 0u);
        EXPECT_EQ(u32(file, 34), file.size() - offset);
        expect_registers_left_alone();
        if (c.rle) {
            Rle8Decoded decoded = rle8_decode(file.data() + 1078, file.size() - 1078, 640, 480);
            EXPECT_EQ(decoded.error, "");
            ASSERT_EQ(decoded.pixels.size(), 307200u);
            file.resize(1078);
            file.insert(file.end(), decoded.pixels.begin(), decoded.pixels.end());
            file[28] = 8;
        } else {
            ASSERT_EQ(file.size(), offset + c.image_bytes);
        }
        EXPECT_EQ(differing(file), 0u);
        if (c.bits == 8) {
            // Index 250 is taken only below line 400: the scan reads all 480
            // lines, and red and white take the next free ones.
            EXPECT_EQ(packed_choice.text_index[1], 251u);
            EXPECT_EQ(packed_choice.text_index[7], 252u);
        }
    }
}

TEST_F(Packed, WithoutGraphicsTheFileIsThePlanesSourcesText)
{
    // -nograph, and the graphics display off: no palette read, the default
    // colour table, the text in its own entries, as from the planes.
    put_text(0, 0, "text over nothing", kWhite);
    put_text(7, 3, "in blue", 0x21);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "-nograph" : "graphics display off");
        capture_settings.graphics_layer = way != 0;
        sim::poke8(0, pc98::kGraphicsShownOffset, way == 0 ? pc98::kGraphicsShownBit : 0);
        context.packed_part = true;
        std::vector<uint8_t> packed = save();
        for (const auto& write : machine().port_writes) {
            EXPECT_NE(write.first, pc98::kPaletteNumberPort);
        }
        expect_registers_left_alone();
        // The planes' source on the same screen, but the fourth plane's
        // place silent (E000h holds the bank registers).
        context.packed_part = false;
        machine().fourth_plane_connected = false;
        std::vector<uint8_t> planes = save();
        machine().fourth_plane_connected = true;
        ASSERT_EQ(packed.size(), planes.size());
        EXPECT_TRUE(packed == planes);
    }
}

// Indices 0 to 247 in the first 400 lines, 248 in the 80 below them: seven
// free for the text colours but black.
uint8_t below_248_then_248(uint16_t x, uint16_t y)
{
    return static_cast<uint8_t>(y < 400 ? (x * 3 + y * 5) % 248 : 248);
}

// Noise of every index.
uint8_t noise(uint16_t x, uint16_t y)
{
    uint32_t v = (x + 1u) * 2654435761u ^ (y + 7u) * 40503u;
    return static_cast<uint8_t>(v >> 13 ^ v >> 24);
}

// Blue, green, red of the PNG's pixel x, y (0 = top).
std::array<uint8_t, 3> png_pixel(const DecodedPng& d, uint16_t x, uint16_t y)
{
    size_t p = size_t(y) * d.width + x;
    const uint8_t* rgb = d.colour_type == 2 ? &d.rgb.at(p * 3) : &d.palette.at(d.indices.at(p) * 3u);
    return { rgb[2], rgb[1], rgb[0] };
}

TEST_F(Packed, PngOfEitherKindHoldsTheBmpsPicture)
{
    // Each screen saved as a BMP and with -png: the PNG is the BMP's kind
    // (8 bits: a PLTE of the colour table's 256 entries and the same
    // indices; 24 bits: colour type 2 of the same colours), its pixels
    // those of the screen.
    struct Case {
        const char* name;
        uint8_t (*pixels)(uint16_t, uint16_t);
        bool text;
        bool graphics;
        bool tall;
        uint16_t bits;
    };
    const Case cases[] = {
        // Every index 0 to 255 in every line: the whole alphabet of
        // literals, in the first block's fixed codes (144 to 255 are 9
        // bits there) and in the built ones after it.
        { "every index, no text", every_index, false, true, false, 8 },
        { "noise of every index, no text", noise, false, true, false, 8 },
        { "text in free indices", below_248_then_248, true, true, false, 8 },
        { "text in free indices, 480 lines", below_248_then_248, true, true, true, 8 },
        { "text over every index: 24 bits", every_index, true, true, false, 24 },
        // Nearly every byte a literal: a block's counts as high as they go.
        { "text over noise: 24 bits", noise, true, true, false, 24 },
        { "text over every index, 480 lines: 24 bits", every_index, true, true, true, 24 },
        { "-nograph: the default table", every_index, true, false, false, 8 },
    };
    const uint8_t area = sim::peek8(0, pc98::kGraphicsAreaOffset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::poke8(
            0, pc98::kGraphicsAreaOffset, c.tall ? pc98::kGraphicsAreaKeptBit | pc98::kTallScreenArea : area);
        height = c.tall ? 480 : 400;
        paint(c.pixels);
        for (uint16_t row = 0; row < 30; ++row) {
            for (uint16_t m = 0; m < 80; ++m) {
                put_cell(row, m, ' ', 0, 0);
            }
        }
        if (c.text) {
            put_text(0, 0, "top", kWhite);
            for (uint8_t k = 1; k < 8; ++k) {
                put_text(static_cast<uint16_t>(c.tall ? 29 : 24), static_cast<uint16_t>(k * 10), "colour",
                    static_cast<uint8_t>(k << 5 | 1));
            }
        }
        capture_settings.graphics_layer = c.graphics;
        capture_settings.png = false;
        std::vector<uint8_t> bmp = save();
        ASSERT_EQ(u16(bmp, 28), c.bits);
        capture_settings.png = true;
        file_counter = 0;
        machine().port_writes.clear();
        machine().fourth_plane_writes.clear();
        ASSERT_TRUE(save_screen(context));
        EXPECT_EQ(machine().console, "");
        capture_settings.png = false;
        DecodedPng d = decode_png(sim::file("C:\\IMAGE_00.PNG").data);
        ASSERT_EQ(d.error, "");
        expect_registers_left_alone();
        EXPECT_EQ(d.width, 640u);
        ASSERT_EQ(d.height, height);
        EXPECT_EQ(d.bit_depth, 8);
        if (c.bits == 8) {
            ASSERT_EQ(d.colour_type, 3);
            ASSERT_EQ(d.palette.size(), 768u);
            for (uint16_t i = 0; i < 256; ++i) {
                EXPECT_EQ(d.palette[i * 3], bmp[56 + i * 4]) << i;
                EXPECT_EQ(d.palette[i * 3 + 1], bmp[55 + i * 4]) << i;
                EXPECT_EQ(d.palette[i * 3 + 2], bmp[54 + i * 4]) << i;
            }
            size_t wrong = 0;
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < 640; ++x) {
                    wrong += d.indices[y * 640 + x] != bmp[1078 + (height - 1 - y) * 640 + x] ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0u) << "indices other than the BMP's";
        } else {
            ASSERT_EQ(d.colour_type, 2);
            EXPECT_TRUE(d.palette.empty());
        }
        size_t other = 0;
        size_t off_screen = 0;
        for (uint16_t y = 0; y < height; ++y) {
            for (uint16_t x = 0; x < 640; ++x) {
                other += png_pixel(d, x, y) != file_pixel(bmp, x, y) ? 1 : 0;
                off_screen += c.graphics && png_pixel(d, x, y) != shown(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(other, 0u) << "pixels other than the BMP's";
        EXPECT_EQ(off_screen, 0u) << "pixels other than the screen's";
    }
}

TEST_F(Packed, OnlyWhereKeptAndOn)
{
    // Not kept, or the BIOS says the mode is off: the planes' source, which
    // reads the fourth plane's place and, finding it answers, the sixteen
    // analog colours (colour numbers 0 to 15 only).
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "not kept" : "mode off");
        context.packed_part = way != 0;
        sim::poke8(0, pc98::kPackedModeOffset, way == 0 ? pc98::kPackedModeBit : 0x40);
        save();
        std::vector<uint8_t> numbers;
        for (const auto& write : machine().port_writes) {
            if (write.first == pc98::kPaletteNumberPort) {
                numbers.push_back(write.second);
            }
        }
        ASSERT_EQ(numbers.size(), 16u);
        EXPECT_EQ(numbers.back(), 15u);
    }
}

TEST_F(Packed, AFailedSaveLeavesTheRegistersAsTheyWere)
{
    // A write that fails, the header's or a line's, in either depth: the
    // file goes, the banks and the colour number stay the program's.
    put_text(1, 1, "text", kWhite);
    for (bool rgb : { false, true }) {
        SCOPED_TRACE(rgb ? "24-bit" : "8-bit");
        paint(rgb ? every_index : below_250);
        for (int k : { 1, 2, 50, 101 }) {
            SCOPED_TRACE("write " + std::to_string(k) + " fails");
            file_counter = 0;
            machine().console.clear();
            machine().fourth_plane_writes.clear();
            machine().port_writes.clear();
            machine().write_calls = 0;
            machine().fail_write_at = k;
            EXPECT_FALSE(save_screen(context));
            EXPECT_EQ(machine().console, "file IMAGE_00.bmp write error\r\n");
            EXPECT_FALSE(sim::has_file(kFile));
            expect_registers_left_alone();
        }
        machine().fail_write_at = 0;
    }
}

TEST_F(Packed, AFailedPngSaveLeavesTheRegistersAsTheyWere)
{
    // The same with -png, of either kind: the first writes, one amid the
    // picture's and the last (counted on a save that went).
    put_text(1, 1, "text", kWhite);
    capture_settings.png = true;
    for (bool rgb : { false, true }) {
        SCOPED_TRACE(rgb ? "RGB" : "palette");
        paint(rgb ? every_index : below_250);
        file_counter = 0;
        machine().write_calls = 0;
        ASSERT_TRUE(save_screen(context));
        const int writes = machine().write_calls;
        ASSERT_GT(writes, 4);
        for (int k : { 1, 2, writes / 2, writes }) {
            SCOPED_TRACE("write " + std::to_string(k) + " fails");
            file_counter = 0;
            machine().console.clear();
            machine().fourth_plane_writes.clear();
            machine().port_writes.clear();
            machine().write_calls = 0;
            machine().fail_write_at = k;
            EXPECT_FALSE(save_screen(context));
            EXPECT_EQ(machine().console, "file IMAGE_00.PNG write error\r\n");
            EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.PNG"));
            expect_registers_left_alone();
        }
        machine().fail_write_at = 0;
    }
}

TEST_F(Packed, ThePlanesAfterwardsGetTheirOwnLineTables)
{
    // The palette lies over the planes' line tables: a capture of the planes
    // after a packed one works them out again, with or without text.
    put_text(2, 0, "text on both screens", kWhite);
    for (bool text : { true, false }) {
        SCOPED_TRACE(text ? "with text" : "graphics only");
        capture_settings.text_layer = text;
        context.line_tables = 0;
        machine().packed_pixels = true;
        sim::poke8(0, pc98::kPackedModeOffset, pc98::kPackedModeBit);
        save();
        machine().packed_pixels = false;
        sim::poke8(0, pc98::kPackedModeOffset, 0);
        for (uint16_t i = 0; i < 32000; ++i) {
            sim::poke8(pc98::kBluePlaneSegment, i, static_cast<uint8_t>(i * 3));
            sim::poke8(pc98::kRedPlaneSegment, i, static_cast<uint8_t>(i >> 3));
            sim::poke8(pc98::kGreenPlaneSegment, i, static_cast<uint8_t>(i * 11));
        }
        std::vector<uint8_t> after_packed = save();
        context.line_tables = 0;
        std::vector<uint8_t> fresh = save();
        EXPECT_TRUE(after_packed == fresh);
    }
}

TEST_F(Packed, KeptOnExtendedGraphicsOrTheModeOn)
{
    struct Case {
        uint8_t features; // 0000:045C
        uint8_t mode; // 0000:054D
        bool kept;
    };
    const Case cases[] = {
        { 0x00, 0x00, false },
        { 0xBF, 0x7F, false },
        { 0x40, 0x00, true },
        { 0x00, 0x80, true },
        { 0xFF, 0xFF, true },
    };
    for (const Case& c : cases) {
        sim::poke8(0, pc98::kGraphicsFeaturesOffset, c.features);
        sim::poke8(0, pc98::kPackedModeOffset, c.mode);
        EXPECT_EQ(packed_part_wanted(), c.kept) << std::hex << int { c.features } << " " << int { c.mode };
        CaptureContext run {};
        set_up_capture(run);
        EXPECT_EQ(run.packed_part, c.kept);
    }
}

}
