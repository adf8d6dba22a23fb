// The palette sources: the analog palette ports and the resident palette
// block in the DOS memory chain.
#include "pictake/palette.h"
#include "picture_fixture.h"
#include "platform/files.h"
#include "platform/pc98.h"
#include "platform/ports.h"

#include <array>
#include <string>
#include <vector>

namespace {

using ColourBytes = std::array<uint8_t, 1024>;
using PortWrites = std::vector<std::pair<uint16_t, uint8_t>>;

// The baseline comes from the program's own writer, so a test that compares with it shows what a
// palette source changed, not whether the default colours are right.
ColourBytes default_table()
{
    ColourBytes table;
    write_default_colour_table(table.data());
    return table;
}

// Named components keep the three colour orders in play apart: the colour table stores blue,
// green, red, while the ports and the resident triplets are listed here as green, red, blue. The
// two operators let EXPECT_EQ compare and print a colour.
struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    // Without the casts the stream would print the uint8_t components as characters.
    return out << "rgb(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

// An entry takes four bytes, blue first, and the fourth is not looked at. Entry 17 is read from
// bytes 70, 69 and 68 for red, green and blue.
Rgb entry(const uint8_t* table, int index)
{
    return { table[index * 4 + 2], table[index * 4 + 1], table[index * 4 + 0] };
}

// Simulates the two places a palette can come from. install_analog_palette() answers on the ports,
// build_chain() with palette_block() lays out memory, and a test calls the ones its case needs.
class Palette : public PictureTest {
protected:
    // An analog palette on ports A8h to AEh: registers[i] holds the green,
    // red and blue values colour i reads back.
    void install_analog_palette()
    {
        machine().port_values[pc98::kPaletteNumberPort] = 0x00;
        // The three component ports answer for the colour number last written, so code that reads
        // them without selecting a colour first gets the previous colour again. The mask keeps the
        // row inside the sixteen of registers.
        machine().port_reader = [this](uint16_t port) -> uint8_t {
            switch (port) {
            case pc98::kPaletteNumberPort:
                return selected;
            case pc98::kPaletteGreenPort:
                return registers[selected & 15][0];
            case pc98::kPaletteRedPort:
                return registers[selected & 15][1];
            case pc98::kPaletteBluePort:
                return registers[selected & 15][2];
            default:
                return 0xFF;
            }
        };
        // Writes to the component ports change nothing here, so the colours read back are those
        // the test put into registers.
        machine().port_writer = [this](uint16_t port, uint8_t value) {
            if (port == pc98::kPaletteNumberPort) {
                selected = value;
            }
        };
    }

    // DOS memory blocks from segment 0100h on: each its size in paragraphs
    // and the first bytes of its data; the last one is marked 'Z'.
    struct Block {
        // Counts the data alone: the header takes one paragraph more, in front of it.
        uint16_t paragraphs;
        std::vector<uint8_t> data;
    };
    // Writes each header as its mark at offset 0, its owner at 1 and its size at 3, and returns
    // the segments of the data, one above each header. A first block of 10h paragraphs has its
    // header at 0100h and its data at 0101h, and the next header lies at 0111h. The data must fit
    // the size given, as the next header is written over whatever runs past it.
    std::vector<uint16_t> build_chain(const std::vector<Block>& blocks)
    {
        std::vector<uint16_t> data_segments;
        uint16_t segment = 0x0100;
        for (size_t i = 0; i < blocks.size(); ++i) {
            sim::poke8(segment, 0, i + 1 == blocks.size() ? 'Z' : 'M');
            sim::poke16(segment, 1, 0x0008);
            sim::poke16(segment, 3, blocks[i].paragraphs);
            for (size_t b = 0; b < blocks[i].data.size(); ++b) {
                sim::poke8(static_cast<uint16_t>(segment + 1), static_cast<uint16_t>(b), blocks[i].data[b]);
            }
            data_segments.push_back(static_cast<uint16_t>(segment + 1));
            segment = static_cast<uint16_t>(segment + blocks[i].paragraphs + 1);
        }
        return data_segments;
    }

    // Lays out the signature at byte 0, the tone at 10 and the triplets from 16 on, three bytes a
    // colour, so colour 5 is at 31 to 33. Sixteen triplets end exactly at byte 64 and more would
    // not fit. The zero fill also supplies the zero byte after the nine characters of the
    // signature, which the search asks for.
    static std::vector<uint8_t> palette_block(uint8_t tone,
        const std::vector<std::array<uint8_t, 3>>& triplets, const char* signature = "pal98 grb")
    {
        std::vector<uint8_t> data(64, 0);
        std::memcpy(data.data(), signature, std::strlen(signature));
        data[10] = tone;
        for (size_t i = 0; i < triplets.size(); ++i) {
            for (size_t c = 0; c < 3; ++c) {
                data[16 + 3 * i + c] = triplets[i][c];
            }
        }
        return data;
    }

    // The terminating zero is copied too, so a text that differs from the signature only after its
    // ninth character still differs at byte 9.
    static std::vector<uint8_t> plain(const char* text)
    {
        return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
    }

    uint8_t selected = 0;
    uint8_t registers[16][3] = {};
};

TEST_F(Palette, PresentOnlyWithTheHardwareInSixteenColourMode)
{
    // Both conditions are needed: a number port that does not read FFh, and the fourth plane that
    // marks the sixteen-colour mode. 00h appears with and without the plane, so the plane alone
    // decides between those two.
    struct Case {
        uint8_t a8;
        bool fourth_plane;
        int16_t present;
    } const cases[] = {
        { 0xFF, true, 0 }, // no palette hardware
        { 0xFF, false, 0 },
        { 0x00, true, 1 }, // sixteen colours: the ports are the analog palette
        { 0x0F, true, 1 },
        { 0x37, false, 0 }, // eight colours: the ports are the digital palette
        { 0x00, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.a8) << " fourth plane " << c.fourth_plane);
        sim::reset();
        machine().port_values[pc98::kPaletteNumberPort] = c.a8;
        EXPECT_EQ(analog_palette_present(c.fourth_plane), c.present);
        EXPECT_EQ(machine().port_writes, PortWrites {}) << "no palette register is touched";
    }
}

TEST_F(Palette, AnalogIntensitiesMoveToTheHighHalf)
{
    // Register value -> the byte stored; only the low four bits count.
    const std::pair<uint8_t, uint8_t> scale[] = {
        { 0x0F, 0xF0 },
        { 0x08, 0x80 },
        { 0x00, 0x00 },
        { 0x1F, 0xF0 },
        { 0xF3, 0x30 },
        { 0x01, 0x10 },
    };
    install_analog_palette();
    // Each component starts one step further along the scale, so components that changed places
    // would show. Colour 0 reads green 0Fh, red 08h and blue 00h, and entry 16 must become red
    // 80h, green F0h, blue 00h.
    for (int i = 0; i < 16; ++i) {
        registers[i][0] = scale[i % 6].first; // green
        registers[i][1] = scale[(i + 1) % 6].first; // red
        registers[i][2] = scale[(i + 2) % 6].first; // blue
    }
    ColourBytes table = default_table();
    for (int i = 0; i < 256; ++i) {
        table[i * 4 + 3] = 0x5A; // the fourth bytes must stay as they are
    }
    ColourBytes before = table;
    load_analog_palette(table.data());

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(table.data(), 16 + i),
            (Rgb { scale[(i + 1) % 6].second, scale[i % 6].second, scale[(i + 2) % 6].second }))
            << "colour " << i;
    }
    // The sixteen graphics colours are entries 16 to 31, bytes 64 to 127. Everything outside them,
    // and the fourth byte of each entry inside, must be unchanged.
    for (int b = 0; b < 1024; ++b) {
        bool graphics_colour = b >= 16 * 4 && b < 32 * 4 && b % 4 != 3;
        if (!graphics_colour) {
            ASSERT_EQ(table[b], before[b]) << "byte " << b;
        }
    }
    PortWrites expected;
    for (uint8_t i = 0; i < 16; ++i) {
        expected.emplace_back(pc98::kPaletteNumberPort, i);
    }
    EXPECT_EQ(machine().port_writes, expected) << "colour numbers in order, left at 15";
}

TEST_F(Palette, ToneScalesInSixteenBitSignedArithmetic)
{
    // The stored byte is the low byte of component * 16 * tone / 100, with the product cut to a
    // signed 16-bit number before the division, which truncates towards zero. 15 at tone 106 gives
    // 25440 / 100 = 254. At tone 140 the product 33600 is read as -31936, the quotient is -319 and
    // its low byte C1h.
    struct Case {
        uint8_t component;
        uint8_t tone;
        uint8_t stored;
    } const cases[] = {
        { 15, 100, 0xF0 }, { 8, 100, 0x80 }, { 15, 50, 0x78 }, { 15, 0, 0x00 }, { 7, 33, 0x24 },
        { 15, 106, 0xFE }, // 254
        { 15, 107, 0x00 }, // quotient 256
        { 15, 110, 0x08 }, // quotient 264
        { 15, 140, 0xC1 }, // the product wraps negative: quotient -319
        { 255, 255, 0xAF }, // 1040400 keeps 57360, read as -8176: quotient -81
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.component) << " at tone " << int(c.tone));
        sim::reset();
        // Only colour 5 is not black, so its neighbour, checked below, shows a triplet read from
        // the wrong place. Its three components are equal, which leaves their order to the next
        // test.
        std::vector<std::array<uint8_t, 3>> triplets(16, { 0, 0, 0 });
        triplets[5] = { c.component, c.component, c.component };
        build_chain({ { 0x10, plain("COMMAND") }, { 0x20, palette_block(c.tone, triplets) } });
        ColourBytes table = default_table();
        apply_resident_palette(table.data());
        EXPECT_EQ(entry(table.data(), 16 + 5), (Rgb { c.stored, c.stored, c.stored }));
        EXPECT_EQ(entry(table.data(), 16 + 4), (Rgb { 0, 0, 0 }));
    }
}

TEST_F(Palette, ResidentTripletsAreGreenRedBlue)
{
    std::vector<std::array<uint8_t, 3>> triplets;
    for (uint8_t i = 0; i < 16; ++i) {
        triplets.push_back({ i, static_cast<uint8_t>(15 - i), static_cast<uint8_t>(i / 2) });
    }
    // Colour 1 gets values worked out by hand: green 15, red 0, blue 8 must be stored as F0h, 00h,
    // 80h. At tone 100 the scaling comes down to a multiplication by 16, which the loop below uses
    // for all sixteen colours.
    triplets[1] = { 15, 0, 8 };
    build_chain({ { 0x30, palette_block(100, triplets) } });
    ColourBytes table = default_table();
    ColourBytes before = table;
    apply_resident_palette(table.data());
    EXPECT_EQ(entry(table.data(), 17), (Rgb { 0x00, 0xF0, 0x80 }));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(table.data(), 16 + i),
            (Rgb { static_cast<uint8_t>(triplets[i][1] * 16), static_cast<uint8_t>(triplets[i][0] * 16),
                static_cast<uint8_t>(triplets[i][2] * 16) }))
            << "colour " << i;
    }
    for (int b = 0; b < 1024; ++b) {
        if (b < 16 * 4 || b >= 32 * 4 || b % 4 == 3) {
            ASSERT_EQ(table[b], before[b]) << "byte " << b;
        }
    }
}

TEST_F(Palette, WalkFindsTheSignedBlock)
{
    // Green 0, red 15, blue 0. The colours do not matter to the search, which goes by the
    // signature.
    std::vector<std::array<uint8_t, 3>> red(16, { 0, 15, 0 });
    // The signature must match in full, in its letter case and with the zero byte after it. A near
    // match does not stop the walk: with "pal98 grbx" in the first block, the third is still
    // found.
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        int found; // index of the block, -1 for none
    } const cases[] = {
        { "middle", { { 0x10, plain("A") }, { 0x20, palette_block(100, red) }, { 0x30, plain("B") } }, 1 },
        { "first", { { 0x20, palette_block(100, red) }, { 0x30, plain("B") } }, 0 },
        { "last of the chain",
            { { 0x10, plain("A") }, { 0x10, plain("B") }, { 0x20, palette_block(100, red) } }, 2 },
        { "only block", { { 0x20, palette_block(100, red) } }, 0 },
        { "none", { { 0x10, plain("A") }, { 0x10, plain("pal98 gr") }, { 0x10, plain("pal98 grB") } }, -1 },
        { "signature then a non-zero byte",
            { { 0x10, plain("pal98 grbx") }, { 0x10, plain("A") }, { 0x20, palette_block(100, red) } }, 2 },
        { "signature then a space", { { 0x10, plain("pal98 grb ") } }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::reset();
        std::vector<uint16_t> data = build_chain(c.blocks);
        FarPtr found = find_resident_palette_block();
        if (c.found < 0) {
            EXPECT_TRUE(far_is_null(found));
        } else {
            // The pointer found is the start of the data, not the header: for the "middle" case
            // the header is at 0111h and the result 0112h:0000h.
            EXPECT_TRUE(far_equal(found, FarPtr::at(data[c.found], 0)))
                << std::hex << found.segment << ":" << found.offset;
        }
    }
}

TEST_F(Palette, WalkEndsAfterTheLastBlock)
{
    std::vector<std::array<uint8_t, 3>> red(16, { 0, 15, 0 });
    std::vector<uint16_t> data = build_chain({ { 0x10, plain("A") }, { 0x10, plain("B") } });
    // Where a next block would start, a signature the walk must not reach.
    uint16_t beyond = static_cast<uint16_t>(data[1] + 0x10);
    // An 'M' here makes the place look like a block of the chain, so only the 'Z' of the block
    // before it keeps the walk from going on.
    sim::poke8(beyond, 0, 'M');
    std::vector<uint8_t> block = palette_block(100, red);
    for (size_t i = 0; i < block.size(); ++i) {
        sim::poke8(static_cast<uint16_t>(beyond + 1), static_cast<uint16_t>(i), block[i]);
    }
    EXPECT_TRUE(far_is_null(find_resident_palette_block()));
}

TEST_F(Palette, BrokenChainEndsTheWalkWithTheHardwarePalette)
{
    // A chain a program has overwritten must not hold the walk inside the
    // interrupt: a mark neither 'M' nor 'Z', a next block that does not lie
    // above, or more blocks than any real chain has end it with no block.
    std::vector<std::array<uint8_t, 3>> red(16, { 0, 15, 0 });
    struct Case {
        const char* name;
        // Gets the data segments build_chain() returned; the header to damage is one segment below
        // each.
        std::function<void(const std::vector<uint16_t>& data)> break_it;
    } const cases[] = {
        { "a mark that is neither",
            [](const std::vector<uint16_t>& data) { sim::poke8(data[1] - 1, 0, 'X'); } },
        { "the first mark broken", [](const std::vector<uint16_t>& data) { sim::poke8(data[0] - 1, 0, 0); } },
        { "a size that points at itself", // 16-bit sum: segment + FFFFh + 1
            [](const std::vector<uint16_t>& data) { sim::poke16(data[1] - 1, 3, 0xFFFF); } },
        { "a size that points back to the first",
            [](const std::vector<uint16_t>& data) {
                // The size is chosen so that the 16-bit sum wraps to the first header. With the
                // data at 0101h and 0112h it is FFEEh, and 0111h + FFEEh + 1 leaves 0100h.
                sim::poke16(data[1] - 1, 3, static_cast<uint16_t>(0x10000 - (data[1] - data[0]) - 1));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::reset();
        std::vector<uint16_t> data
            = build_chain({ { 0x10, plain("A") }, { 0x10, plain("B") }, { 0x20, palette_block(100, red) } });
        // The intact chain must yield the block first; otherwise the null after the damage would
        // prove nothing.
        ASSERT_FALSE(far_is_null(find_resident_palette_block()));
        c.break_it(data);
        EXPECT_TRUE(far_is_null(find_resident_palette_block()));
    }

    // 4096 blocks are walked, the 4097th is not.
    for (size_t at : { size_t { 4095 }, size_t { 4096 } }) {
        sim::reset();
        // Blocks of one paragraph keep the chain short: with their headers they take two each, so
        // the 4097th header is only at 2100h or, after the longer signed block, 2103h.
        std::vector<Block> blocks(4097, Block { 1, plain("A") });
        blocks[at] = Block { 4, palette_block(100, red) };
        std::vector<uint16_t> data = build_chain(blocks);
        FarPtr found = find_resident_palette_block();
        // Index 4095 is the 4096th block, the last one looked at; index 4096 is one too far.
        EXPECT_EQ(far_is_null(found), at == 4096) << at;
    }
}

TEST_F(Palette, MemoryControlBlockChain)
{
    machine().list_of_lists = FarPtr::at(0x0123, 0x0010);
    sim::poke16(0x0123, 0x000E, 0x0456);
    EXPECT_EQ(first_memory_block(), 0x0456) << "the word before the list of lists";

    // The next header is at segment + size + 1, and 0 stands for no next block, whether the mark
    // is 'Z' or a broken one. The sum may wrap: FFF0h + 20h + 1 gives 0011h, which
    // next_memory_block() returns as it is, although it lies below the block it was given.
    struct Case {
        uint16_t segment;
        uint8_t mark;
        uint16_t paragraphs;
        uint16_t next;
    } const cases[] = {
        { 0x0100, 'M', 0x0010, 0x0111 }, { 0x0100, 'Z', 0x0010, 0 }, { 0x0100, 'X', 0x0010, 0 },
        { 0x9000, 'M', 0x0FFF, 0xA000 }, { 0xFFF0, 'M', 0x0020, 0x0011 }, // 16-bit sum
    };
    for (const Case& c : cases) {
        sim::poke8(c.segment, 0, c.mark);
        sim::poke16(c.segment, 3, c.paragraphs);
        EXPECT_EQ(next_memory_block(c.segment), c.next) << std::hex << c.segment << " " << c.mark;
    }
}

// Tests the palette sources together, through the header that is really written, where the tests
// above call each source by itself.
class PaletteInHeader : public Palette {
protected:
    // Writes just the header and colour table to a file and returns the 1024 table bytes that
    // follow the first 54. The size is checked with EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value.
    ColourBytes written_table()
    {
        uint16_t handle = 0;
        EXPECT_EQ(dos_create_file("C:\\P.BMP", 0, &handle), 0);
        // The fourth plane looked at as write_bmp does.
        PictureJob job = job_for(context, display);
        FileSink sink = dos_file_sink(&handle);
        job.file = &sink;
        job.sink = &plain_bmp_sink;
        EXPECT_TRUE(put_bmp_header(job));
        // The header's last bytes wait for the first band's put.
        EXPECT_TRUE(sink.put_near(sink.target, header_carry(job), kCarryBytes));
        dos_close_file(handle);
        const std::vector<uint8_t>& data = sim::file("C:\\P.BMP").data;
        ColourBytes table {};
        EXPECT_EQ(data.size(), 1078u);
        std::memcpy(table.data(), data.data() + 54, table.size());
        return table;
    }
};

TEST_F(PaletteInHeader, ResidentPaletteWinsOverTheAnalogOne)
{
    // The two sources are given colours that cannot be confused: green on the ports, red in the
    // resident block.
    install_analog_palette();
    for (auto& r : registers) {
        r[0] = 0x0F; // analog: all green
    }
    build_chain({ { 0x10, plain("A") },
        { 0x20, palette_block(100, std::vector<std::array<uint8_t, 3>>(16, { 0, 15, 0 })) } });
    ColourBytes table = written_table();
    for (int i = 16; i < 32; ++i) {
        EXPECT_EQ(entry(table.data(), i), (Rgb { 0xF0, 0, 0 })) << "entry " << i;
    }
    EXPECT_EQ(machine().port_writes.size(), 16u) << "the analog palette was read all the same";
}

TEST_F(PaletteInHeader, FlagOffLeavesTheChainAlone)
{
    install_analog_palette();
    for (auto& r : registers) {
        r[0] = 0x0F;
    }
    build_chain({ { 0x20, palette_block(100, std::vector<std::array<uint8_t, 3>>(16, { 0, 15, 0 })) } });
    // The signed block is still in the chain, so the green of the ports can only stay if the
    // setting keeps the block from being applied.
    capture_settings.resident_palette = false;
    ColourBytes table = written_table();
    for (int i = 16; i < 32; ++i) {
        EXPECT_EQ(entry(table.data(), i), (Rgb { 0, 0xF0, 0 })) << "entry " << i;
    }
    // No call at all means the chain was not even located, which is more than finding a block and
    // leaving it unused.
    EXPECT_EQ(machine().list_of_lists_calls, 0);
}

TEST_F(PaletteInHeader, WithoutSourcesTheFixedTableStays)
{
    struct Case {
        const char* name;
        uint8_t a8;
        bool fourth_plane;
    } const cases[] = {
        { "no palette hardware", 0xFF, true },
        { "eight-colour mode", 0x37, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the port writes and the call count of the case before, so the exact numbers below
        // belong to one header.
        sim::reset();
        machine().port_values[pc98::kPaletteNumberPort] = c.a8;
        machine().fourth_plane_connected = c.fourth_plane;
        EXPECT_EQ(written_table(), default_table());
        EXPECT_EQ(machine().port_writes, PortWrites {});
        // The resident palette does not depend on the palette hardware, so the walk takes place
        // even where the ports are left alone.
        EXPECT_EQ(machine().list_of_lists_calls, 1) << "the chain is walked for every file";
    }
}

}
