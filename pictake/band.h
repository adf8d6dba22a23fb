// The band builder: the image lines of one text row, each composed in near
// memory from the layers that are on and written to the band in one run.
#pragma once

#include "pictake/capture.h"

#include <stdint.h>

// Fills every line of context's band (its rows decide 16 or 20 lines) with
// text row row (0 to rows - 1), the row's bottom line in band line 0: the
// graphics behind the row when the graphics layer is on and display shows
// it (else index 0; in a 200-line area the VRAM line of every even screen
// line and index 0 on the odd ones), and over them the row's characters
// when the text layer is on. The fourth plane is probed once for the row,
// before its lines are read; the text row is laid out (BIOS font reads)
// before any line is built. No DOS call.
void build_band(const CaptureContext& context, const DisplayState& display, int16_t row);
