// The screen as a source of picture lines: the image lines of one text row,
// composed in near memory from the layers that are on and the display's
// state.
#pragma once

#include "pictake/picture.h"

#include <stdint.h>

// One text row as start_band_row found it.
struct BandRow {
    int16_t row;
    uint16_t lines; // 16 or 20 (the job's row count decides)
    uint16_t planes; // 0 (no graphics), 3 (eight colours) or 4
    // The row's text cells (TextRow::cells), or null: no text to draw.
    const uint8_t* const* cells;
    // A 200-line area: 1 (VRAM line first_graphics_line + y / 2 on the even
    // screen lines y, no graphics on the odd ones); else 0 (line y).
    uint16_t halved;
    uint16_t first_graphics_line;
};

// Before the file's first row: the line tables for the file's colour mode
// unless the buffers still hold them (CaptureContext::line_tables), whether
// the platform's line loop builds the lines, and the text layer's start.
// No DOS call.
void start_band_picture(PictureJob& job);
// Starts text row row (0 to rows - 1): the graphics when the graphics layer
// is on and the display shows them (with the fourth plane in sixteen-colour
// mode), the text when the text layer is on and the row shows some (laid
// out now, BIOS font reads). No DOS call.
void start_band_row(PictureJob& job, int16_t row, BandRow* band);
// Builds count lines of the row, from line first on (0 = the row's bottom
// line, upwards; top_down: 0 = its top line, downwards), each
// pc98::kScreenWidth colour table indices, at out on: the graphics (else
// index 0) and the text over them. On a 386 the lines come from the
// platform's line loop (platform/band_line.h), elsewhere from the portable
// code here; both give the same bytes. out is on a paragraph: the
// platform's loop reaches each line through a segment register. On a
// 480-line screen the lines from 409 on read the planes on from the
// window's start past its end, as the display does (platform/pc98.h).
void build_band_lines(
    const PictureJob& job, const BandRow& band, uint16_t first, uint16_t count, bool top_down, uint8_t* out);
