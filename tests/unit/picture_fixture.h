// A simulated PC-98 with the capture geometry of a 25- or 20-row screen, a
// band and a text snapshot in its memory, and a fresh glyph cache.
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
    FarPtr& band_buffer = context.band_buffer;
    FarPtr& text_snapshot = context.text_snapshot;
    int16_t& file_counter = context.file_counter;
    // What the display shows, as a capture reads it (the simulated machine's
    // work area: graphics shown, 400 lines, no simple graphics).
    DisplayState display {};

    static constexpr uint16_t kBandSegment = 0x3000;
    static constexpr uint16_t kSnapshotSegment = 0x4000;

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        std::memset(&glyph_cache, 0, sizeof(glyph_cache));
        set_rows(25);
        band_buffer = FarPtr::at(kBandSegment, 0);
        text_snapshot = FarPtr::at(kSnapshotSegment, 0);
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

    // Cell m of text row row: two character bytes and the attribute.
    void put_cell(uint16_t row, uint16_t m, uint8_t first, uint8_t second, uint8_t attribute)
    {
        uint16_t k = static_cast<uint16_t>((row * 80 + m) * 2);
        sim::poke8(kSnapshotSegment, k, first);
        sim::poke8(kSnapshotSegment, static_cast<uint16_t>(k + 1), second);
        sim::poke8(kSnapshotSegment, static_cast<uint16_t>(kTextPlaneBytes + k), attribute);
    }
};
