// The band builder: the image lines of one text row, composed in near memory
// from the layers that are on and the display's state, and written
// kBandLines lines a put.
#pragma once

#include "pictake/capture.h"
#include "pictake/screen.h"

#include <stdint.h>

// One text row as start_band_row found it.
struct BandRow {
    int16_t row;
    uint16_t lines; // 16 or 20 (the row count decides)
    uint16_t planes; // 0 (no graphics), 3 (eight colours) or 4
    bool text;
    // A 200-line area: 1 (VRAM line first_graphics_line + y / 2 on the even
    // screen lines y, no graphics on the odd ones); else 0 (line y).
    uint16_t halved;
    uint16_t first_graphics_line;
};

// Starts text row row (0 to rows - 1): the graphics when the graphics layer
// is on and display shows them (with the fourth plane when context says so),
// the text when the text layer is on and the row shows some (laid out now,
// BIOS font reads). No DOS call.
void start_band_row(const CaptureContext& context, const DisplayState& display, int16_t row, BandRow* band);
// Builds count lines of the row, from line first on (0 = the row's bottom
// line, upwards), each 640 colour table indices, at out on: the graphics
// (else index 0) and the text over them. On a 386 the lines come from the
// platform's line loop (platform/band_line.h), elsewhere from the portable
// code here; both give the same bytes.
void build_band_lines(const BandRow& band, uint16_t first, uint16_t count, uint8_t* out);
// The whole row, bottom line first, kBandLines lines a put of sink; true
// when every put went.
bool put_band(const CaptureContext& context, const DisplayState& display, int16_t row, const BmpSink& sink);

// The tables the lines are built from are worked out again before the next
// row (their room was used for something else).
void forget_band_tables();
