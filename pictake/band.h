// The band builder: the image lines of one text row, composed in near memory
// from the layers that are on and written kBandLines lines a put.
#pragma once

#include "pictake/capture.h"

#include <stdint.h>

// Puts the lines of text row row (0 to rows - 1; its rows decide 16 or 20
// lines), the row's bottom line first: the graphics behind the row when the
// graphics layer is on (else index 0), and over them the row's characters
// when the text layer is on. The fourth plane is probed once for the row,
// before its lines are read; the text row is laid out (BIOS font reads)
// before any line is built. On a 386 the lines come from the platform's
// line loop (platform/band_line.h), elsewhere from the portable code here;
// both give the same bytes. No DOS call but the sink's. True when every put
// went.
bool put_band(const CaptureContext& context, int16_t row, const BmpSink& sink);

// The tables the lines are built from are worked out again before the next
// line (their room was used for something else).
void forget_band_tables();
