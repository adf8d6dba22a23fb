// A simulated PC-98 with the text rows and font cells of a 25- or 20-row
// screen, the lines of one text row as the screen source builds them (the
// band), and a fresh glyph cache.
#pragma once

#include "pictake/band.h"
#include "pictake/capture.h"
#include "pictake/graphics.h"
#include "pictake/picture.h"
#include "pictake/scratch/buffers.h"
#include "pictake/settings.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"
#include "sim_fixture.h"

#include <cstring>
#include <vector>

class PictureTest : public SimulatedPc98 {
protected:
    // The context the capture code is given, and its parts under the names
    // the tests use.
    CaptureContext context {};
    CaptureSettings& capture_settings = context.settings;
    uint16_t& screen_rows = context.rows;
    FontCellInfo& font_cell_info = context.font_cells;
    int16_t& file_counter = context.file_counter;
    // What the display shows, as a capture reads it (the simulated machine's
    // work area: graphics shown, 400 lines, no simple graphics).
    DisplayState display {};

    // Where build_band leaves the lines of one text row: the bottom line
    // first, room for the 20 lines of the tallest cells and one more (which
    // no row may reach).
    std::vector<uint8_t> band = std::vector<uint8_t>(21 * 640);

    // A screen as the BIOS records it, and the layers a capture takes: the
    // cases of tests that go through every height and line area.
    struct ScreenCase {
        const char* what;
        uint16_t rows;
        uint8_t shown_byte; // 0000:054C
        uint8_t area_byte; // 0000:0597
        bool text;
        bool graphics;
    };
    void set_screen(const ScreenCase& c)
    {
        set_rows(c.rows);
        sim::poke8(0x0000, 0x053C, c.rows == 20 ? 0x01 : 0x00);
        sim::poke8(0x0000, 0x054C, c.shown_byte);
        sim::poke8(0x0000, 0x0597, c.area_byte);
        capture_settings.text_layer = c.text;
        capture_settings.graphics_layer = c.graphics;
        display = read_display_state();
    }

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        // The cache's flag lives in the program's data, not in the cache:
        // a test after one that filled it must fill it again.
        std::memset(&glyph_cache, 0, sizeof(glyph_cache));
        glyph_cache_filled = false;
        set_rows(25);
        std::memset(&capture_settings, 0, sizeof(capture_settings));
        std::strcpy(capture_settings.base_name, "IMAGE_");
        capture_settings.text_layer = true;
        capture_settings.graphics_layer = true;
        capture_settings.resident_palette = true;
        capture_settings.read_plane = -1;
        display = read_display_state();
    }

    // The geometry and font cells that run_capture works out for rows.
    void set_rows(uint16_t rows)
    {
        uint8_t height = rows == 20 ? 20 : 16;
        screen_rows = rows;
        font_cell_info = { height, 8, height, 16 };
    }

    // One band as write_bmp builds it: the fourth plane looked at first.
    void build_band_of(int16_t row) { build_band(context, display, row); }

    // The job write_bmp sets up for a file of c, into no file.
    static PictureJob job_for(CaptureContext& c, const DisplayState& shown)
    {
        PictureJob job {};
        job.context = &c;
        job.buffers = capture_buffers_at;
        job.display = shown;
        job.rows = job.display.height == pc98::kTallScreenHeight ? pc98::kTallScreenRows : c.rows;
        job.fourth_plane = fourth_plane_answers(job.display.height);
        return job;
    }

    uint16_t cell_height() const { return font_cell_info.single_height; }

    // The lines of text row row in band, as the line walker has them built
    // for a file: the file's start (the line tables, the text layer's), the
    // row's, then all its lines.
    void build_band(CaptureContext& c, const DisplayState& shown, int16_t row)
    {
        PictureJob job = job_for(c, shown);
        start_band_picture(job);
        BandRow band_row;
        start_band_row(job, row, &band_row);
        build_band_lines(job, band_row, 0, band_row.lines, false, band.data());
    }

    uint8_t band_pixel(uint16_t band_line, uint16_t x) const { return band.at(band_line * 640 + x); }

    // The band pixel of line y (0 = top) of the text row, column x.
    uint8_t cell_pixel(uint16_t y, uint16_t x) const
    {
        return band_pixel(static_cast<uint16_t>(cell_height() - 1 - y), x);
    }

    void fill_band(uint8_t value) { std::fill(band.begin(), band.end(), value); }

    // Cell m of text row row on the text screen: two character bytes and the
    // attribute.
    void put_cell(uint16_t row, uint16_t m, uint8_t first, uint8_t second, uint8_t attribute)
    {
        uint16_t k = static_cast<uint16_t>((row * 80 + m) * 2);
        far_write8(text_screen_codes(k), first);
        far_write8(text_screen_codes(static_cast<uint16_t>(k + 1)), second);
        far_write8(text_screen_attributes(k), attribute);
    }
};
