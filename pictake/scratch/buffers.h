// The capture's large buffers, in one object. PICTAKE's linker script
// places this folder's data over the start-up code (dos/pictake.ld): that
// code has run and returned before a capture writes any of it.
#pragma once

#include "pictake/bmp.h"

#include <stdint.h>

const uint16_t kPlaneBytesPerLine = 80;

// One screen line of each plane, copied out of video memory for the line
// being built: the decoder reads only these copies.
struct PlaneLineBuffers {
    uint8_t blue[kPlaneBytesPerLine];
    uint8_t red[kPlaneBytesPerLine];
    uint8_t green[kPlaneBytesPerLine];
    uint8_t fourth[kPlaneBytesPerLine];
};

// Eight neighbouring pixels, one colour table index a byte, in memory order:
// left holds pixels 0 to 3, right pixels 4 to 7.
struct EightPixels {
    uint32_t left;
    uint32_t right;
};

// One byte spread over the eight pixels it covers: byte j of the spread
// (pixel j of the eight) is bit 7 - j of the byte as 0 or 1, byte j of the
// mask is FFh where that bit is 1. 2 KiB each, worked out by
// prepare_byte_spreads before the first use.
struct ByteSpreads {
    EightPixels of[256];
};

// One text row laid out for the band lines. bits[e][m] is line e (0 = top)
// of cell column m: bit 7 - i set where pixel i of the cell shows the text
// colour (the pattern bit, or its complement in a reverse cell); colours[m]
// is that colour's table index in every byte. A full-width character fills
// two columns, its left and right pattern byte.
const uint16_t kTextColumns = 80;
const uint16_t kMaxCellHeight = 20;
struct TextRow {
    uint8_t bits[kMaxCellHeight][kTextColumns];
    uint32_t colours[kTextColumns];
};

struct CaptureBuffers {
    ByteSpreads plane_byte_spreads;
    ByteSpreads byte_masks;
    PlaneLineBuffers plane_lines;
    // One band line as it is built, eight pixels a cell column, before it is
    // written to the band. Until the row's first line is built, the text
    // layout keeps the row's character and attribute bytes here.
    EightPixels band_line[kPlaneBytesPerLine];
    // The header is written before any row is laid out.
    union {
        TextRow text_row;
        BmpHeader header;
    };
};
extern CaptureBuffers capture_buffers;
