#include "pictake/band.h"

#include "pictake/capture.h"
#include "pictake/graphics.h"
#include "pictake/settings.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"

DisplayState display_state;

namespace {

const uint16_t kGraphicsShownByte = 0x054C;
const uint8_t kGraphicsShownBit = 0x80;
const uint16_t kCrtModeByte = 0x053C;
const uint8_t kSimpleGraphicsBit = 0x04;
const uint16_t kGraphicsAreaByte = 0x0597;
const uint8_t kGraphicsAreaKept = 0x80;
// Graphics area codes (bits 1-0) to the first VRAM line of a 200-line area;
// the codes 2 (400 lines) and 3 are not 200-line areas.
const uint16_t kAreaFirstLine[2] = { 200, 0 };

enum class Graphics : uint8_t { None, ThreePlanes, FourPlanes };

bool spreads_prepared;

// The eight pixels of column k: the graphics of the loaded plane line (or
// 0), then the text of the laid-out row's cell line over them.
template <Graphics kGraphics, bool kText>
inline void compose_column(EightPixels* out, const uint8_t* bits, uint16_t k)
{
    EightPixels pixels = { 0, 0 };
    if (kGraphics == Graphics::FourPlanes) {
        pixels = graphics_pixels<true>(k);
    } else if (kGraphics == Graphics::ThreePlanes) {
        pixels = graphics_pixels<false>(k);
    }
    // No test for a blank cell line: its mask is 0 and leaves the pixels
    // alone, and on a screen full of text the test costs more than it saves.
    if (kText) {
        draw_text_pixels(&pixels, bits[k], text_row.colours[k]);
    }
    out[k] = pixels;
}

// One band line from cell line e of the row. With text, two columns a turn:
// the loop's own steps count for more in the busier line.
template <Graphics kGraphics, bool kText> void compose_line(uint16_t e)
{
    EightPixels* out = band_line_pixels;
    const uint8_t* bits = text_row.bits[e];
    constexpr uint16_t kStep = kText ? 2 : 1;
    for (uint16_t k = 0; k < kPlaneBytesPerLine; k += kStep) {
        compose_column<kGraphics, kText>(out, bits, k);
        if (kStep == 2) {
            compose_column<kGraphics, kText>(out, bits, static_cast<uint16_t>(k + 1));
        }
    }
}

void compose_line(Graphics graphics, bool text, uint16_t e)
{
    if (!text && graphics == Graphics::None) {
        near_fill(band_line_pixels, 0, sizeof(band_line_pixels));
        return;
    }
    if (!text) {
        if (graphics == Graphics::FourPlanes) {
            compose_line<Graphics::FourPlanes, false>(e);
        } else {
            compose_line<Graphics::ThreePlanes, false>(e);
        }
        return;
    }
    switch (graphics) {
    case Graphics::FourPlanes:
        compose_line<Graphics::FourPlanes, true>(e);
        return;
    case Graphics::ThreePlanes:
        compose_line<Graphics::ThreePlanes, true>(e);
        return;
    case Graphics::None:
        compose_line<Graphics::None, true>(e);
        return;
    }
}

}

void read_display_state()
{
    display_state.graphics_shown = (far_read8(far_ptr(0x0000, kGraphicsShownByte)) & kGraphicsShownBit) != 0;
    uint8_t area = far_read8(far_ptr(0x0000, kGraphicsAreaByte));
    display_state.graphics_lines = 400;
    display_state.graphics_first_line = 0;
    if ((area & kGraphicsAreaKept) != 0 && (area & 3) < 2) {
        display_state.graphics_lines = 200;
        display_state.graphics_first_line = kAreaFirstLine[area & 3];
    }
    display_state.simple_graphics = (far_read8(far_ptr(0x0000, kCrtModeByte)) & kSimpleGraphicsBit) != 0;
}

void build_band(int16_t row)
{
    if (!spreads_prepared) {
        prepare_byte_spreads();
        spreads_prepared = true;
    }
    // The row count decides, not the font cells (which agree with it).
    uint16_t lines = screen_geometry.rows == 20 ? 20 : 16;
    Graphics graphics = Graphics::None;
    int16_t fourth_plane = 0;
    if (capture_settings.graphics_layer != 0 && display_state.graphics_shown != 0) {
        fourth_plane = probe_fourth_plane();
        graphics = fourth_plane != 0 ? Graphics::FourPlanes : Graphics::ThreePlanes;
    }
    bool text = capture_settings.text_layer != 0;
    if (graphics == Graphics::None && !text) {
        far_fill(band_buffer, 0, screen_geometry.band_size);
        return;
    }
    if (text) {
        lay_out_text_row(row);
    }
    bool halved = display_state.graphics_lines == 200;
    for (uint16_t band_line = 0; band_line < lines; ++band_line) {
        uint16_t e = static_cast<uint16_t>(lines - 1 - band_line);
        uint16_t y = static_cast<uint16_t>(row * lines + e);
        Graphics line_graphics = graphics;
        if (graphics != Graphics::None && halved) {
            // A 200-line area: VRAM line first + y / 2 on the even screen
            // lines, nothing on the odd ones.
            if ((y & 1) != 0) {
                line_graphics = Graphics::None;
            } else {
                y = static_cast<uint16_t>(display_state.graphics_first_line + y / 2);
            }
        }
        if (line_graphics != Graphics::None) {
            load_plane_line(y, fourth_plane);
        }
        compose_line(line_graphics, text, e);
        FarPtr line = far_add(band_buffer, static_cast<uint16_t>(band_line * screen_geometry.stride));
        put_band_pixels(line, 0, reinterpret_cast<const uint8_t*>(band_line_pixels), kGraphicsWidth);
    }
}
