#include "pictake/band.h"

#include "pictake/graphics.h"
#include "pictake/text_layer.h"
#include "platform/band_line.h"
#include "platform/memory.h"

// Every text row is a whole number of puts.
COMPILE_ASSERT(16 % kBandLines == 0 && 20 % kBandLines == 0, band_lines_divide_every_cell_height);
// Each band line on a paragraph: the tables and the text row before the
// band are whole paragraphs, and so is a line.
COMPILE_ASSERT(sizeof(BandLineTables) % 16 == 0 && sizeof(TextRow) % 16 == 0
        && sizeof(PlaneLineBuffers) % 16 == 0 && kGraphicsWidth % 16 == 0,
    band_lines_start_on_paragraphs);

namespace {

namespace graphics_layer {
enum Planes { None = 0, ThreePlanes = 3, FourPlanes = 4 };
}

// The planes the line tables were built for: 3 or 4, 0 when not built
// (or overwritten).
uint16_t tables_planes;

// The text of one cell line over eight pixels: where bits has a 1 the pixel
// takes colour (an index in every byte), elsewhere (keep FFh) it keeps its
// own.
inline void draw_text_pixels(EightPixels* pixels, uint8_t bits, uint32_t colour)
{
    const uint32_t* keep = capture_buffers.tables.keep[bits];
    pixels->left = ((pixels->left ^ colour) & keep[0]) ^ colour;
    pixels->right = ((pixels->right ^ colour) & keep[1]) ^ colour;
}

// One band line from cell line e of the row: the graphics of the loaded
// plane line (planes 3 or 4; none: 0), then the text of cells (null: none)
// over them. One loop with its tests inside: this is the older processors'
// path, where the resident code it takes counts more than its speed.
void compose_line(uint16_t planes, const uint8_t* const* cells, uint16_t e, EightPixels* out)
{
    for (uint16_t k = 0; k < kPlaneBytesPerLine; ++k) {
        EightPixels pixels = { 0, 0 };
        if (planes != 0) {
            pixels = graphics_pixels(k, planes == 4);
        }
        if (cells != 0) {
            draw_text_pixels(&pixels, cells[k][e], capture_buffers.tables.colours[k]);
        }
        out[k] = pixels;
    }
}

}

void forget_band_tables()
{
    tables_planes = graphics_layer::None;
}

void start_band_row(const CaptureContext& context, const DisplayState& display, int16_t row, BandRow* band)
{
    // Looked at once for the file (fourth_plane_answers).
    uint16_t planes = context.fourth_plane ? graphics_layer::FourPlanes : graphics_layer::ThreePlanes;
    if (tables_planes != planes) {
        build_band_line_tables(capture_buffers.tables, planes == graphics_layer::ThreePlanes);
        tables_planes = planes;
    }
    band->row = row;
    band->lines = context.geometry.rows == 20 ? 20 : 16;
    band->planes = graphics_layer::None;
    if (context.settings.graphics_layer && display.graphics_shown) {
        band->planes = planes;
    }
    band->halved = display.graphics_lines == 200 ? 1 : 0;
    band->first_graphics_line = display.graphics_first_line;
    // A row that shows no text pixel is built as if there were no text.
    band->text = context.settings.text_layer && lay_out_text_row(context, display, row);
}

void build_band_lines(const BandRow& band, uint16_t first, uint16_t count, uint8_t* out)
{
    bool platform_loop = line_loop_available();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t e = static_cast<uint16_t>(band.lines - 1 - (first + i));
        uint16_t y = static_cast<uint16_t>(band.row * band.lines + e);
        uint16_t planes = (y & band.halved) != 0 ? static_cast<uint16_t>(graphics_layer::None) : band.planes;
        uint16_t vram_line = static_cast<uint16_t>(band.first_graphics_line + (y >> band.halved));
        const uint8_t* const* cells = band.text ? capture_buffers.text_row.cells : 0;
        uint8_t* line_out = out + i * kGraphicsWidth;
        if (platform_loop) {
            // With 400 lines the rest of the lines in one call.
            uint16_t lines = band.halved != 0 ? 1 : static_cast<uint16_t>(count - i);
            BandLine line = { line_out, vram_line, planes, cells, &capture_buffers.tables, lines, e };
            run_line_loop(line);
            i = static_cast<uint16_t>(i + lines - 1);
            continue;
        }
        if (planes != graphics_layer::None) {
            load_plane_line(vram_line, planes == graphics_layer::FourPlanes);
        } else if (cells == 0) {
            near_fill(line_out, 0, kGraphicsWidth);
            continue;
        }
        compose_line(planes, cells, e, reinterpret_cast<EightPixels*>(line_out));
    }
}

bool put_band(const CaptureContext& context, const DisplayState& display, int16_t row, const BmpSink& sink)
{
    BandRow band;
    start_band_row(context, display, row, &band);
    uint8_t* lines = reinterpret_cast<uint8_t*>(capture_buffers.band_line);
    for (uint16_t first = 0; first < band.lines; first = static_cast<uint16_t>(first + kBandLines)) {
        build_band_lines(band, first, kBandLines, lines);
        if (!sink.put_near(sink.target, lines, kBandLines * kGraphicsWidth)) {
            return false;
        }
    }
    return true;
}
