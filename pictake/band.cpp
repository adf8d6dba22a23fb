#include "pictake/band.h"

#include "pictake/graphics.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"

namespace {

namespace graphics_layer {
enum Planes { None, ThreePlanes, FourPlanes };
}

bool spreads_prepared;

// The eight pixels of column k: the graphics of the loaded plane line (or
// 0), then the text of the laid-out row's cell line over them.
template <graphics_layer::Planes kGraphics, bool kText>
inline void compose_column(EightPixels* out, const uint8_t* bits, uint16_t k)
{
    EightPixels pixels = { 0, 0 };
    if (kGraphics == graphics_layer::FourPlanes) {
        pixels = graphics_pixels<true>(k);
    } else if (kGraphics == graphics_layer::ThreePlanes) {
        pixels = graphics_pixels<false>(k);
    }
    // No test for a blank cell line: its mask is 0 and leaves the pixels
    // alone, and on a screen full of text the test costs more than it saves.
    if (kText) {
        draw_text_pixels(&pixels, bits[k], capture_buffers.text_row.colours[k]);
    }
    out[k] = pixels;
}

// One band line from cell line e of the row. With text, two columns a turn:
// the loop's own steps count for more in the busier line.
template <graphics_layer::Planes kGraphics, bool kText> void compose_line(uint16_t e)
{
    EightPixels* out = capture_buffers.band_line;
    const uint8_t* bits = capture_buffers.text_row.bits[e];
    const uint16_t kStep = kText ? 2 : 1;
    for (uint16_t k = 0; k < kPlaneBytesPerLine; k += kStep) {
        compose_column<kGraphics, kText>(out, bits, k);
        if (kStep == 2) {
            compose_column<kGraphics, kText>(out, bits, static_cast<uint16_t>(k + 1));
        }
    }
}

void compose_line(graphics_layer::Planes graphics, bool text, uint16_t e)
{
    if (!text && graphics == graphics_layer::None) {
        near_fill(capture_buffers.band_line, 0, sizeof(capture_buffers.band_line));
        return;
    }
    if (!text) {
        if (graphics == graphics_layer::FourPlanes) {
            compose_line<graphics_layer::FourPlanes, false>(e);
        } else {
            compose_line<graphics_layer::ThreePlanes, false>(e);
        }
        return;
    }
    switch (graphics) {
    case graphics_layer::FourPlanes:
        compose_line<graphics_layer::FourPlanes, true>(e);
        return;
    case graphics_layer::ThreePlanes:
        compose_line<graphics_layer::ThreePlanes, true>(e);
        return;
    case graphics_layer::None:
        compose_line<graphics_layer::None, true>(e);
        return;
    }
}

}

void build_band(const CaptureContext& context, const DisplayState& display, int16_t row)
{
    const ScreenGeometry& geometry = context.geometry;
    if (!spreads_prepared) {
        prepare_byte_spreads();
        spreads_prepared = true;
    }
    // The row count decides, not the font cells (which agree with it).
    uint16_t lines = geometry.rows == 20 ? 20 : 16;
    graphics_layer::Planes graphics = graphics_layer::None;
    bool fourth_plane = false;
    if (context.settings.graphics_layer && display.graphics_shown) {
        fourth_plane = context.fourth_plane;
        graphics = fourth_plane ? graphics_layer::FourPlanes : graphics_layer::ThreePlanes;
    }
    bool text = context.settings.text_layer;
    if (graphics == graphics_layer::None && !text) {
        far_fill(context.band_buffer, 0, geometry.band_size);
        return;
    }
    if (text) {
        lay_out_text_row(context, display, row);
    }
    // A 200-line area: VRAM line first + y / 2 on the even screen lines y,
    // nothing on the odd ones; 400 lines: line y on every line.
    uint16_t halved = display.graphics_lines == 200 ? 1 : 0;
    for (uint16_t band_line = 0; band_line < lines; ++band_line) {
        uint16_t e = static_cast<uint16_t>(lines - 1 - band_line);
        uint16_t y = static_cast<uint16_t>(row * lines + e);
        graphics_layer::Planes line_graphics = (y & halved) != 0 ? graphics_layer::None : graphics;
        if (line_graphics != graphics_layer::None) {
            load_plane_line(static_cast<uint16_t>(display.graphics_first_line + (y >> halved)), fourth_plane);
        }
        compose_line(line_graphics, text, e);
        FarPtr line = far_add(context.band_buffer, static_cast<uint16_t>(band_line * geometry.stride));
        put_band_pixels(line, 0, reinterpret_cast<const uint8_t*>(capture_buffers.band_line), kGraphicsWidth);
    }
}
