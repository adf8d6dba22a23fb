#include "pictake/band.h"

#include "pictake/graphics.h"
#include "pictake/text_layer.h"
#include "platform/band_line.h"
#include "platform/memory.h"

// Every text row is a whole number of puts.
COMPILE_ASSERT(16 % kBandLines == 0 && 20 % kBandLines == 0, band_lines_divide_every_cell_height);

namespace {

namespace graphics_layer {
enum Planes { None = 0, ThreePlanes = 3, FourPlanes = 4 };
}

bool tables_prepared;

// Four pixels of text over four of graphics: spread holds 0 or 1 a pixel
// (the bits byte spread by the blue table), times FFh the mask of the text
// colour. The multiply goes in 16-bit halves, no byte carrying into the
// next: a 16-bit processor has no 32-bit one.
inline uint32_t text_over(uint32_t pixels, uint32_t colour, uint32_t spread)
{
    uint16_t low = static_cast<uint16_t>(static_cast<uint16_t>(spread) * 0xFFu);
    uint16_t high = static_cast<uint16_t>(static_cast<uint16_t>(spread >> 16) * 0xFFu);
    uint32_t mask = static_cast<uint32_t>(high) << 16 | low;
    return (pixels & ~mask) | (colour & mask);
}

// The text of one cell line over eight pixels: where bits has a 1 the pixel
// takes colour (an index in every byte), elsewhere it keeps its own.
inline void draw_text_pixels(EightPixels* pixels, uint8_t bits, uint32_t colour)
{
    const uint32_t* spread = capture_buffers.tables.plane[0][bits];
    pixels->left = text_over(pixels->left, colour, spread[0]);
    pixels->right = text_over(pixels->right, colour, spread[1]);
}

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
        draw_text_pixels(&pixels, bits[k], capture_buffers.tables.colours[k]);
    }
    out[k] = pixels;
}

// One band line from cell line e of the row.
template <graphics_layer::Planes kGraphics, bool kText> void compose_line(EightPixels* out, uint16_t e)
{
    const uint8_t* bits = capture_buffers.text_row.bits[e];
    for (uint16_t k = 0; k < kPlaneBytesPerLine; ++k) {
        compose_column<kGraphics, kText>(out, bits, k);
    }
}

void compose_line(graphics_layer::Planes graphics, bool text, uint16_t e, EightPixels* out)
{
    if (!text) {
        switch (graphics) {
        case graphics_layer::FourPlanes:
            compose_line<graphics_layer::FourPlanes, false>(out, e);
            return;
        case graphics_layer::ThreePlanes:
            compose_line<graphics_layer::ThreePlanes, false>(out, e);
            return;
        case graphics_layer::None:
            near_fill(out, 0, kGraphicsWidth);
            return;
        }
    }
    switch (graphics) {
    case graphics_layer::FourPlanes:
        compose_line<graphics_layer::FourPlanes, true>(out, e);
        return;
    case graphics_layer::ThreePlanes:
        compose_line<graphics_layer::ThreePlanes, true>(out, e);
        return;
    case graphics_layer::None:
        compose_line<graphics_layer::None, true>(out, e);
        return;
    }
}

}

void forget_band_tables()
{
    tables_prepared = false;
}

bool put_band(const CaptureContext& context, int16_t row, const BmpSink& sink)
{
    const ScreenGeometry& geometry = context.geometry;
    bool platform_loop = band_line_available();
    if (!tables_prepared) {
        if (platform_loop) {
            build_band_line_tables(capture_buffers.tables);
        } else {
            prepare_band_tables();
        }
        tables_prepared = true;
    }
    // The row count decides, not the font cells (which agree with it).
    uint16_t lines = geometry.rows == 20 ? 20 : 16;
    graphics_layer::Planes graphics = graphics_layer::None;
    bool fourth_plane = false;
    if (context.settings.graphics_layer) {
        fourth_plane = probe_fourth_plane();
        graphics = fourth_plane ? graphics_layer::FourPlanes : graphics_layer::ThreePlanes;
    }
    bool text = context.settings.text_layer;
    if (text) {
        lay_out_text_row(context, row);
    }
    // kBandLines lines at a time, the bottom one first.
    for (uint16_t first = 0; first < lines; first = static_cast<uint16_t>(first + kBandLines)) {
        uint16_t e = static_cast<uint16_t>(lines - 1 - first);
        if (platform_loop) {
            BandLine band = { reinterpret_cast<uint8_t*>(capture_buffers.band_line),
                static_cast<uint16_t>(row * lines + e), static_cast<uint16_t>(graphics),
                text ? capture_buffers.text_row.bits[e] : 0, &capture_buffers.tables, kBandLines };
            build_band_line(band);
        } else {
            for (uint16_t i = 0; i < kBandLines; ++i) {
                uint16_t line_e = static_cast<uint16_t>(e - i);
                if (graphics != graphics_layer::None) {
                    load_plane_line(static_cast<uint16_t>(row * lines + line_e), fourth_plane);
                }
                compose_line(graphics, text, line_e, &capture_buffers.band_line[i * kPlaneBytesPerLine]);
            }
        }
        if (!sink.put_near(sink.target, capture_buffers.band_line, kBandLines * kGraphicsWidth)) {
            return false;
        }
    }
    return true;
}
