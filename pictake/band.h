// The band builder: the image lines of one text row, each composed in near
// memory from the layers that are on and written to the band in one run.
#pragma once

#include <stdint.h>

// What the display shows besides the layers' memory, as the BIOS notes it
// in its work area (the display's own registers cannot be read back).
// graphics_shown: bit 7 of 0000:054C, set by INT 18h AH=40h, cleared by
// 41h. Graphics area (0000:0597 bits 1-0 where bit 7 says the BIOS keeps
// the byte): 00 the 200 lines from VRAM line 200, 01 the 200 lines from
// line 0, each shown on the even screen lines with the odd ones black;
// otherwise 400 lines. simple_graphics: bit 2 of 0000:053C (INT 18h AH=0Ah
// AL bit 2), attribute bit 4 showing 2 x 4 blocks instead of a vertical line.
struct DisplayState {
    uint16_t graphics_shown;
    uint16_t graphics_lines;      // 400 or 200
    uint16_t graphics_first_line; // 0, or 200
    uint16_t simple_graphics;
};
extern DisplayState display_state;

// Reads display_state from the BIOS work area; once a capture, before its
// first band. No DOS or BIOS call.
void read_display_state();

// Fills every line of the band (screen_geometry.rows decides 16 or 20) with
// text row row (0 to rows - 1), the row's bottom line in band line 0: the
// graphics behind the row when the graphics layer is on and shown (else
// index 0; in a 200-line area the odd screen lines too), and over them the
// row's characters when the text layer is on. The fourth
// plane is probed once for the row, before its lines are read; the text row
// is laid out (BIOS font reads) before any line is built. No DOS call.
void build_band(int16_t row);
