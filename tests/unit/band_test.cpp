// The band builder's lines against what the screen holds, pixel by pixel,
// and its line tables from file to file. (On DOS the 386 line loop is held
// byte for byte to this builder by the BANDLINE fixture, on the emulated
// 386.)
#include "pictake/band.h"
#include "pictake/line_tables.h"
#include "picture_fixture.h"
#include "platform/pc98.h"

#include <random>
#include <vector>

namespace {

class BandBuilder : public PictureTest {
protected:
    // The whole picture, every row from the bottom up, as the line walker
    // has the screen source build it for a file (the file's start, then each
    // row's, then its lines); fresh: the line tables worked out anew, else
    // kept from the picture before. each_row, when given, sees every row's
    // lines (bottom line first) right after they are built, while the text
    // row still holds that row's cells.
    template <typename EachRow> std::vector<uint8_t> picture(bool fresh, EachRow each_row)
    {
        if (fresh) {
            context.line_tables = 0;
        }
        PictureJob job = job_for(context, display);
        fourth_plane = job.fourth_plane;
        start_band_picture(job);
        std::vector<uint8_t> bytes;
        for (int16_t row = static_cast<int16_t>(screen_rows - 1); row >= 0; --row) {
            BandRow band_row;
            start_band_row(job, row, &band_row);
            size_t start = bytes.size();
            bytes.resize(start + band_row.lines * 640u);
            build_band_lines(job, band_row, 0, band_row.lines, false, &bytes[start]);
            each_row(row, &bytes[start], bytes.size() - start);
        }
        return bytes;
    }
    std::vector<uint8_t> picture(bool fresh = true)
    {
        return picture(fresh, [](int16_t, const uint8_t*, size_t) {});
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

    // The colour table index of pixel x of screen line y's graphics, read
    // from the planes bit by bit: 10h + the colour code, its fourth bit
    // wherever any of the three is set for eight colours; 0 where no
    // graphics show (off, hidden, or the odd lines of a 200-line area).
    uint8_t graphics_index(uint16_t y, uint16_t x) const
    {
        bool halved = display.graphics_lines == 200;
        if (!capture_settings.graphics_layer || !display.graphics_shown || (halved && y % 2 != 0)) {
            return 0;
        }
        uint16_t line = static_cast<uint16_t>(display.graphics_first_line + (halved ? y / 2 : y));
        uint16_t at = static_cast<uint16_t>(line * pc98::kScreenColumns + x / 8);
        auto bit = [&](uint16_t segment) { return (sim::peek8(segment, at) >> (7 - x % 8)) & 1; };
        uint8_t code = static_cast<uint8_t>(bit(pc98::kBluePlaneSegment) | bit(pc98::kRedPlaneSegment) << 1
            | bit(pc98::kGreenPlaneSegment) << 2);
        if (fourth_plane) {
            code = static_cast<uint8_t>(code | bit(pc98::kFourthPlaneSegment) << 3);
        } else if (code != 0) {
            code = static_cast<uint8_t>(code | 8);
        }
        return static_cast<uint8_t>(0x10 + code);
    }

    // The colour mode of the last picture's file, as its job found it.
    bool fourth_plane = false;
};

TEST_F(BandBuilder, EveryPixelShowsThePlanesUnderTheText)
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
        uint16_t graphics_lines;
        uint16_t graphics_first_line;
    } const cases[] = {
        { 25, true, true, true, 400, 0 },
        { 25, false, true, true, 400, 0 },
        { 25, true, true, false, 400, 0 },
        { 25, false, true, false, 400, 0 },
        { 25, true, false, true, 400, 0 },
        { 25, true, false, false, 400, 0 },
        { 20, true, true, true, 400, 0 },
        { 20, false, true, true, 400, 0 },
        { 20, true, false, true, 400, 0 },
        { 25, true, true, true, 200, 0 },
        { 20, false, true, true, 200, 200 },
    };
    for (const Case& c : cases) {
        set_rows(c.rows);
        machine().fourth_plane_connected = c.fourth_plane;
        capture_settings.graphics_layer = c.graphics;
        capture_settings.text_layer = c.text;
        display.graphics_lines = c.graphics_lines;
        display.graphics_first_line = c.graphics_first_line;
        std::string what = std::to_string(c.rows) + " rows"
            + (c.fourth_plane ? ", 16 colours" : ", 8 colours") + (c.graphics ? ", graphics" : "")
            + (c.text ? ", text" : "") + ", " + std::to_string(c.graphics_lines) + " lines from "
            + std::to_string(c.graphics_first_line);
        uint16_t lines = c.rows == 20 ? 20 : 16;
        size_t wrong = 0;
        std::string first_wrong;
        std::vector<uint8_t> bytes = picture(true, [&](int16_t row, const uint8_t* got, size_t size) {
            ASSERT_EQ(size, lines * 640u) << what << ", row " << row;
            // The cells the text layout left for the row (none when it
            // shows nothing, or the layer is off).
            const TextRow& text = capture_buffers_at->text_row;
            bool shown = c.text;
            for (uint16_t i = 0; i < lines; ++i) {
                uint16_t e = static_cast<uint16_t>(lines - 1 - i);
                uint16_t y = static_cast<uint16_t>(row * lines + e);
                for (uint16_t x = 0; x < 640; ++x) {
                    uint16_t k = x / 8;
                    uint8_t expected = graphics_index(y, x);
                    if (shown && text.cells[k] != 0 && (text.cells[k][e] >> (7 - x % 8) & 1) != 0) {
                        expected = static_cast<uint8_t>(capture_buffers_at->tables.colours[k]);
                    }
                    if (got[i * 640 + x] != expected && wrong++ == 0) {
                        first_wrong = "line " + std::to_string(y) + " x " + std::to_string(x) + ": "
                            + std::to_string(got[i * 640 + x]) + " for " + std::to_string(expected);
                    }
                }
            }
        });
        EXPECT_EQ(bytes.size(), 256000u) << what;
        EXPECT_EQ(wrong, 0u) << what << ", the first at " << first_wrong;
    }
}

// One run's files one after another, the fourth plane answering for one
// and not the next (a program switching colour modes between hotkey
// presses): each file's tables are those of its own mode.
TEST_F(BandBuilder, TablesFollowTheColourModeFromFileToFile)
{
    std::mt19937 random(5);
    fill_planes(random);
    for (uint16_t m = 0; m < 80; ++m) {
        put_cell(4, m, static_cast<uint8_t>(0x41 + m % 26), 0, 0xE1);
    }
    for (bool first_fourth : { true, false }) {
        machine().fourth_plane_connected = first_fourth;
        picture();
        machine().fourth_plane_connected = !first_fourth;
        std::vector<uint8_t> after = picture(false);
        std::vector<uint8_t> fresh = picture();
        EXPECT_TRUE(after == fresh) << (first_fourth ? "16 then 8" : "8 then 16") << " colours";
    }
}

}
