// The platform's line loop (on DOS the 386 loop; here its plain C++ twin)
// against the portable band builder, from the same tables: the same bytes
// for every line.
#include "pictake/band.h"
#include "pictake/line_tables.h"
#include "picture_fixture.h"
#include "platform/pc98.h"
#include "platform/sim/band_line.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

class BandLine : public PictureTest {
protected:
    void TearDown() override
    {
        sim_band_line_enabled = false;
        PictureTest::TearDown();
    }

    // The whole picture, every row from the bottom up, as the line walker
    // puts it into the plain BMP, the fourth plane looked at first as for a
    // file; fresh: the line tables built anew, else kept from the picture
    // before. Without the file's header.
    std::vector<uint8_t> picture(bool platform_loop, bool fresh = true)
    {
        sim_band_line_enabled = platform_loop;
        if (fresh) {
            context.line_tables = 0;
        }
        std::vector<uint8_t> bytes;
        BmpSink sink = { &put_into, 0, &bytes };
        PictureJob job = job_for(context, display);
        job.file = &sink;
        EXPECT_TRUE(write_picture(job, plain_bmp_sink));
        bytes.erase(bytes.begin(), bytes.begin() + 1078);
        return bytes;
    }

    static bool put_into(void* target, const void* bytes, uint16_t count)
    {
        std::vector<uint8_t>* v = static_cast<std::vector<uint8_t>*>(target);
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        v->insert(v->end(), from, from + count);
        return true;
    }

    void fill_planes(std::mt19937& random)
    {
        const uint16_t kPlanes[] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment,
            pc98::kGreenPlaneSegment, pc98::kFourthPlaneSegment };
        for (uint16_t p = 0; p < 4; ++p) {
            for (uint16_t i = 0; i < 32000; ++i) {
                // Whole bytes of 0 and FFh as well as noise: the tables' ends.
                uint32_t r = random();
                uint8_t v = r % 4 == 0 ? 0x00 : r % 4 == 1 ? 0xFF : static_cast<uint8_t>(r >> 8);
                sim::poke8(kPlanes[p], i, v);
            }
        }
    }
};

TEST_F(BandLine, SameBytesAsThePortableBuilder)
{
    std::mt19937 random(17);
    fill_planes(random);
    // Single-byte characters under every attribute, reverse included, and
    // full-width ones (read from the BIOS each time); the first row left
    // blank (lines without any text bit), the second spaces (a row that
    // shows nothing), the third reversed spaces.
    for (uint16_t m = 0; m < 80; ++m) {
        put_cell(1, m, 0x20, 0, 0xE1);
        put_cell(2, m, 0x20, 0, 0x45);
    }
    for (uint16_t row = 3; row < 25; ++row) {
        for (uint16_t m = 0; m < 80; ++m) {
            uint32_t r = random();
            uint8_t attribute = static_cast<uint8_t>(r >> 8);
            if (r % 3 == 0 && m < 79) {
                uint8_t first = static_cast<uint8_t>(0x30 + (r >> 16) % 0x20);
                uint8_t second = static_cast<uint8_t>(0x21 + (r >> 24) % 0x5E);
                put_cell(row, m, first, second, attribute);
                put_cell(row, ++m, first, second, attribute);
            } else {
                put_cell(row, m, static_cast<uint8_t>(0x20 + r % 0x60), 0, attribute);
            }
        }
    }
    struct Case {
        uint16_t rows;
        bool fourth_plane;
        bool graphics;
        bool text;
    } const cases[] = {
        { 25, true, true, true },
        { 25, false, true, true },
        { 25, true, true, false },
        { 25, false, true, false },
        { 25, true, false, true },
        { 25, true, false, false },
        { 20, true, true, true },
        { 20, false, true, true },
        { 20, true, false, true },
    };
    for (const Case& c : cases) {
        set_rows(c.rows);
        machine().fourth_plane_connected = c.fourth_plane;
        capture_settings.graphics_layer = c.graphics;
        capture_settings.text_layer = c.text;
        std::string what = std::to_string(c.rows) + " rows"
            + (c.fourth_plane ? ", 16 colours" : ", 8 colours") + (c.graphics ? ", graphics" : "")
            + (c.text ? ", text" : "");
        std::vector<uint8_t> portable = picture(false);
        std::vector<uint8_t> platform = picture(true);
        ASSERT_EQ(portable.size(), 256000u) << what;
        ASSERT_EQ(platform.size(), portable.size()) << what;
        size_t first = 0;
        while (first < portable.size() && portable[first] == platform[first]) {
            ++first;
        }
        EXPECT_EQ(first, portable.size())
            << what << ": the first difference, line from the bottom " << first / 640 << " x " << first % 640;
    }
}

// One run's files one after another, the fourth plane answering for one
// and not the next (a program switching colour modes between hotkey
// presses): each file's tables are those of its own mode.
TEST_F(BandLine, TablesFollowTheColourModeFromFileToFile)
{
    std::mt19937 random(5);
    fill_planes(random);
    for (uint16_t m = 0; m < 80; ++m) {
        put_cell(4, m, static_cast<uint8_t>(0x41 + m % 26), 0, 0xE1);
    }
    for (bool platform_loop : { false, true }) {
        std::string loop = platform_loop ? "platform loop" : "portable builder";
        for (bool first_fourth : { true, false }) {
            machine().fourth_plane_connected = first_fourth;
            picture(platform_loop);
            machine().fourth_plane_connected = !first_fourth;
            std::vector<uint8_t> after = picture(platform_loop, false);
            std::vector<uint8_t> fresh = picture(platform_loop);
            EXPECT_TRUE(after == fresh)
                << loop << ", " << (first_fourth ? "16 then 8" : "8 then 16") << " colours";
        }
    }
}

}

namespace {

// Every entry of the line tables as platform/band_line.h lays them out,
// worked out bit by bit: pixel j of entry v is bit 7 - j of v times the
// plane's weight (the fourth plane's with the first graphics entry), for
// eight colours the fourth plane's bit with red's and green's (and in the
// fourth table, read with the blue byte, with blue's); keep FFh where the
// bit is clear. The colours, the text layout's, are not the builder's.
TEST(LineTables, EveryEntryAsTheLayoutSays)
{
    for (bool eight_colours : { false, true }) {
        SCOPED_TRACE(eight_colours ? "eight colours" : "sixteen colours");
        BandLineTables tables;
        std::memset(&tables, 0xA5, sizeof(tables));
        build_line_tables(tables, eight_colours);
        for (uint16_t v = 0; v < 256; ++v) {
            for (uint16_t j = 0; j < 8; ++j) {
                uint8_t bit = static_cast<uint8_t>((v >> (7 - j)) & 1);
                const uint8_t kWeight[4] = { 1, 2, 4, 8 };
                for (uint16_t p = 0; p < 4; ++p) {
                    uint8_t expected = static_cast<uint8_t>(bit * kWeight[p] + (p == 3 ? 0x10 : 0));
                    if (eight_colours && p != 0) {
                        expected = static_cast<uint8_t>(expected | bit * (p == 3 ? 1 : 8));
                    }
                    uint8_t got = reinterpret_cast<const uint8_t*>(tables.plane[p][v])[j];
                    ASSERT_EQ(got, expected) << "plane " << p << ", entry " << v << ", pixel " << j;
                }
                uint8_t keep = reinterpret_cast<const uint8_t*>(tables.keep[v])[j];
                ASSERT_EQ(keep, bit != 0 ? 0x00 : 0xFF) << "keep, entry " << v << ", pixel " << j;
            }
        }
    }
}

}
