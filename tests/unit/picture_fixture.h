// A simulated PC-98 with the capture geometry of a 25- or 20-row screen, a
// band of one text row in its memory (where build_band puts the row's
// lines), and a fresh glyph cache.
#pragma once

#include "pictake/band.h"
#include "pictake/capture.h"
#include "pictake/graphics.h"
#include "pictake/scratch/buffers.h"
#include "pictake/settings.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"
#include "sim_fixture.h"

#include <cstring>

class PictureTest : public SimulatedPc98 {
protected:
    // The context the capture code is given, and its parts under the names
    // the tests use.
    CaptureContext context {};
    CaptureSettings& capture_settings = context.settings;
    ScreenGeometry& screen_geometry = context.geometry;
    FontCellInfo& font_cell_info = context.font_cells;
    int16_t& file_counter = context.file_counter;
    // What the display shows, as a capture reads it (the simulated machine's
    // work area: graphics shown, 400 lines, no simple graphics).
    DisplayState display {};

    // Where build_band leaves the lines of one text row, as put_band puts
    // them: the bottom line first.
    static constexpr uint16_t kBandSegment = 0x3000;
    const FarPtr band_buffer = FarPtr::at(kBandSegment, 0);

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        std::memset(&glyph_cache, 0, sizeof(glyph_cache));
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
        screen_geometry = { 80, rows, 640, 400, 640, static_cast<uint16_t>(height * 640) };
        font_cell_info = { height, 8, height, 16 };
    }

    // One band as save_screen builds it: the fourth plane looked at first.
    void build_band_of(int16_t row)
    {
        context.fourth_plane = fourth_plane_answers();
        build_band(context, display, row);
    }

    uint16_t cell_height() const { return font_cell_info.single_height; }

    // put_band of text row row into the band at kBandSegment; answers what
    // put_band answered.
    bool build_band(const CaptureContext& c, const DisplayState& shown, int16_t row)
    {
        band_put_at = 0;
        BmpSink sink = { &put_into_band, 0, this };
        return put_band(c, shown, row, sink);
    }

    uint8_t band_pixel(uint16_t band_line, uint16_t x) const
    {
        return sim::peek8(kBandSegment, static_cast<uint16_t>(band_line * 640 + x));
    }

    // The band pixel of line y (0 = top) of the text row, column x.
    uint8_t cell_pixel(uint16_t y, uint16_t x) const
    {
        return band_pixel(static_cast<uint16_t>(cell_height() - 1 - y), x);
    }

    void fill_band(uint8_t value)
    {
        for (uint16_t i = 0; i < screen_geometry.band_size; ++i) {
            sim::poke8(kBandSegment, i, value);
        }
    }

    // Cell m of text row row on the text screen: two character bytes and the
    // attribute.
    void put_cell(uint16_t row, uint16_t m, uint8_t first, uint8_t second, uint8_t attribute)
    {
        uint16_t k = static_cast<uint16_t>((row * 80 + m) * 2);
        far_write8(text_screen_codes(k), first);
        far_write8(text_screen_codes(static_cast<uint16_t>(k + 1)), second);
        far_write8(text_screen_attributes(k), attribute);
    }

private:
    uint16_t band_put_at = 0;

    static bool put_into_band(void* target, const void* bytes, uint16_t count)
    {
        PictureTest* test = static_cast<PictureTest*>(target);
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        for (uint16_t i = 0; i < count; ++i) {
            sim::poke8(kBandSegment, static_cast<uint16_t>(test->band_put_at + i), from[i]);
        }
        test->band_put_at = static_cast<uint16_t>(test->band_put_at + count);
        return true;
    }
};
