#include "pictake/band.h"

#include "pictake/graphics.h"
#include "pictake/line_tables.h"
#include "pictake/scratch/buffers.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"

#include <stddef.h>

// Every text row is a whole number of puts.
COMPILE_ASSERT(16 % kBandLines == 0 && 20 % kBandLines == 0, band_lines_divide_every_cell_height);
// Each band line on a paragraph (the buffers start on one): the band
// starts on a paragraph, whatever lies before it, and a line is a whole
// number of them.
COMPILE_ASSERT(offsetof(CaptureBuffers, band_line) % 16 == 0 && pc98::kScreenWidth % 16 == 0,
    band_lines_start_on_paragraphs);

// On DOS every processor PICTAKE runs on has a line loop
// (platform/band_line.h), so PICTAKE is built without the portable line
// builder: the resident memory it would take (wpp keeps code behind a
// constant condition). The simulation and the line fixture (which holds
// the loops to it) build it.
#if !defined(__WATCOMC__) || defined(PICTAKE_PORTABLE_LINES)
#define BAND_PORTABLE_LINES
#endif

namespace {

namespace graphics_layer {
enum Planes { None = 0, ThreePlanes = 3, FourPlanes = 4 };
}

#ifdef BAND_PORTABLE_LINES
// The plane lines of the line being built: here rather than in the line
// tables, which stay resident and hold only the 80186 loop's two.
PlaneLineBuffers portable_plane_lines;

// One band line from cell line e of the row, 16-bit words at out (four a
// plane byte: two pixels each): the graphics of the loaded plane line
// (planes 3 or 4; none: 0), the four planes' table entries ORed (eight
// colours: the fourth table read with the blue byte; blue's own entry adds
// nothing then, its bit is in the fourth table's), then the text of cells
// (null: none) over them: where a bits byte has a 1 the pixel takes the
// column's colour (its index in every byte), elsewhere (keep FFh) it keeps
// its own. One loop with its tests inside: the reference the platform's
// loops are held to, and the simulation's path.
void compose_line(
    const CaptureBuffers& buffers, uint16_t planes, const uint8_t* const* cells, uint16_t e, uint16_t* out)
{
    const BandLineTables& tables = buffers.tables;
    const PlaneLineBuffers& lines = portable_plane_lines;
    const uint8_t* sources[4] = { lines.blue, lines.red, lines.green,
        planes == graphics_layer::FourPlanes ? lines.fourth : lines.blue };
    for (uint16_t k = 0; k < pc98::kScreenColumns; ++k, out += 4) {
        out[0] = 0;
        out[1] = 0;
        out[2] = 0;
        out[3] = 0;
        if (planes != graphics_layer::None) {
            const uint16_t(*table)[4] = tables.plane[0];
            for (const uint8_t* const* source = sources; source != sources + 4; ++source, table += 256) {
                const uint16_t* entry = table[(*source)[k]];
                out[0] = static_cast<uint16_t>(out[0] | entry[0]);
                out[1] = static_cast<uint16_t>(out[1] | entry[1]);
                out[2] = static_cast<uint16_t>(out[2] | entry[2]);
                out[3] = static_cast<uint16_t>(out[3] | entry[3]);
            }
        }
        if (cells != 0) {
            const uint16_t* keep = reinterpret_cast<const uint16_t*>(tables.keep[cells[k][e]]);
            uint16_t colour = static_cast<uint16_t>(tables.colours[k]);
            out[0] = static_cast<uint16_t>(((out[0] ^ colour) & keep[0]) ^ colour);
            out[1] = static_cast<uint16_t>(((out[1] ^ colour) & keep[1]) ^ colour);
            out[2] = static_cast<uint16_t>(((out[2] ^ colour) & keep[2]) ^ colour);
            out[3] = static_cast<uint16_t>(((out[3] ^ colour) & keep[3]) ^ colour);
        }
    }
}

// The portable path's line: screen line vram_line of the planes, cell line
// e of the cells.
void build_portable_line(CaptureBuffers& buffers, uint16_t planes, uint16_t vram_line,
    const uint8_t* const* cells, uint16_t e, uint8_t* out)
{
    if (planes != graphics_layer::None) {
        load_plane_line(portable_plane_lines, vram_line, planes == graphics_layer::FourPlanes);
    } else if (cells == 0) {
        near_fill(out, 0, pc98::kScreenWidth);
        return;
    }
    compose_line(buffers, planes, cells, e, reinterpret_cast<uint16_t*>(out));
}
#endif

// The line whose bytes run over the plane window's end on a 480-line
// screen, the first of its pixels that come from the window's start, and
// the line number that the line loops (plane segment plus 5 paragraphs a
// line, in 16 bits) read 32 KB below a line's place at: 5 x 38912 is
// F800h paragraphs modulo 10000h, 32 KB less.
const uint16_t kLineOverWindowEnd = pc98::kPlaneWindowBytes / pc98::kScreenColumns;
const uint16_t kFirstWrappedPixel = (pc98::kPlaneWindowBytes - kLineOverWindowEnd * pc98::kScreenColumns) * 8;
const uint16_t kWindowLower = 38912;
COMPILE_ASSERT(static_cast<uint16_t>(kWindowLower* pc98::kPlaneLineParagraphs)
        == static_cast<uint16_t>(0x10000 - pc98::kPlaneWindowBytes / 16),
    a_line_number_kWindowLower_higher_is_32_KB_lower);
// A line from 409 on through the platform's loop (line as build_band_lines
// sets it up): one line, 32 KB lower. Line 409 then again where it is, its
// last 256 pixels (those from the window's start) kept aside meanwhile on
// the stack: the band's other lines may hold the sink's bytes, and the
// buffers have no room to spare. Its own function: the stack holds them
// only while it runs.
void build_past_window_end(BandLine& line)
{
    const uint16_t kWrappedBytes = pc98::kScreenWidth - kFirstWrappedPixel;
    line.count = 1;
    BandLine own = line;
    line.y = static_cast<uint16_t>(line.y + kWindowLower);
    run_line_loop(line);
    if (own.y == kLineOverWindowEnd) {
        uint8_t wrapped[kWrappedBytes];
        uint8_t* kept = own.out + kFirstWrappedPixel;
        near_copy(wrapped, kept, kWrappedBytes);
        run_line_loop(own);
        near_copy(kept, wrapped, kWrappedBytes);
    }
}

}

void start_band_picture(PictureJob& job)
{
    job.line_loop = line_loop_available();
    // Kept from file to file while the colour mode stays.
    uint16_t tables = job.fourth_plane ? graphics_layer::FourPlanes : graphics_layer::ThreePlanes;
    if (job.context->line_tables != tables) {
        build_line_tables(job.buffers->tables, tables == graphics_layer::ThreePlanes);
        job.context->line_tables = tables;
    }
    if (job.context->settings.text_layer) {
        start_text_picture(job);
    }
}

void start_band_row(PictureJob& job, int16_t row, BandRow* band)
{
    const CaptureContext& context = *job.context;
    band->row = row;
    band->lines = job.rows == 20 ? 20 : 16;
    band->planes = graphics_layer::None;
    if (context.settings.graphics_layer && job.display.graphics_shown) {
        band->planes = job.fourth_plane ? graphics_layer::FourPlanes : graphics_layer::ThreePlanes;
    }
    band->halved = job.display.graphics_lines == 200 ? 1 : 0;
    band->first_graphics_line = job.display.graphics_first_line;
    // A row that shows no text pixel is built as if there were no text.
    band->cells = 0;
    if (context.settings.text_layer && lay_out_text_row(job, row)) {
        band->cells = job.buffers->text_row.cells;
    }
}

void build_band_lines(
    const PictureJob& job, const BandRow& band, uint16_t first, uint16_t count, bool top_down, uint8_t* out)
{
    CaptureBuffers& buffers = *job.buffers;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t e = static_cast<uint16_t>(first + i);
        if (!top_down) {
            e = static_cast<uint16_t>(band.lines - 1 - e);
        }
        uint16_t y = static_cast<uint16_t>(band.row * band.lines + e);
        uint16_t planes = (y & band.halved) != 0 ? static_cast<uint16_t>(graphics_layer::None) : band.planes;
        uint16_t vram_line = static_cast<uint16_t>(band.first_graphics_line + (y >> band.halved));
        uint8_t* line_out = out + i * pc98::kScreenWidth;
#ifdef BAND_PORTABLE_LINES
        if (!job.line_loop) {
            build_portable_line(buffers, planes, vram_line, band.cells, e, line_out);
            continue;
        }
#endif
        // With 400 lines the rest of the lines in one call; top down, one
        // line a call: the loop goes up the screen.
        uint16_t lines = band.halved != 0 || top_down ? 1 : static_cast<uint16_t>(count - i);
        // Field by field: wpp builds an aggregate from a copy of a template
        // first.
        BandLine line;
        line.out = line_out;
        line.y = vram_line;
        line.planes = planes;
        line.cells = band.cells;
        line.tables = &buffers.tables;
        line.count = lines;
        line.cell_line = e;
        if (vram_line >= kLineOverWindowEnd) {
            build_past_window_end(line);
            continue;
        }
        run_line_loop(line);
        i = static_cast<uint16_t>(i + lines - 1);
    }
}
