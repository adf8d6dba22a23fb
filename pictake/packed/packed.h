// The PC-9821's 256-colour screen as a source of picture lines: the packed
// pixels (one colour table index a byte) read through the bank windows
// (platform/pc98.h), the text screen drawn over them as over the planes.
// Resident only where the start-up keeps this part (CaptureContext::
// packed_part); nothing outside it calls in here otherwise.
#pragma once

#include "pictake/picture.h"

#include <stdint.h>

// True while the BIOS notes 256-colour mode (bit 7 of 0000:054D). A mode
// switched on at port 6Ah alone leaves no trace a program can read back: the
// planes' source reads that screen as if it were planes.
bool packed_screen_on();

// The source. Its start reads the 256-entry palette (ports A8h to AEh, the
// colour number put back as it read) and chooses the file: an 8-bit BMP
// when the text colours the picture shows fit the colour table beside the
// graphics' 256 (each either an entry the palette already holds exactly, or
// an index no graphics pixel uses, which then takes it), otherwise a 24-bit
// BMP (lines of 1,920 bytes, one a put, BI_RLE8 not possible: -rle then
// writes it plain). With -png the same choice gives a PNG of the same
// colour table's 256 entries or an RGB one (pictake/png/png_sink.h). The
// bank registers are read before every block of reads of video memory and
// written back, exactly, after it: between the source's calls they hold
// what the program left there. Nothing else is written but the palette's
// colour number (port A8h).
extern const PictureSource packed_picture_source;

// CaptureContext::line_tables after a packed file with text: the buffers
// hold the line tables' keep table alone (the palette lies over the rest).
const uint16_t kKeepTableOnly = 1;

// The 24-bit BMP: one line of kRgbLineBytes a put, bottom line first.
const uint16_t kRgbLineBytes = 3 * pc98::kScreenWidth;
extern const LineSink rgb_bmp_sink;

// What the source's start chose for the file. A text colour is known by
// the low three bits of the index text_colour_table gives it (0 black, F9h
// to FFh: 1 to 7, bit 0 red, bit 1 green, bit 2 blue); text_index[s] is the
// colour table index its pixels take in an 8-bit file. rgb: the file is 24
// bits. graphics: the graphics are in the picture. to_png: set while the
// PNG sink's start is called from here (it clears it): its file is this
// screen's.
struct PackedChoice {
    uint8_t text_index[8];
    bool rgb;
    bool graphics;
    bool to_png;
};
extern PackedChoice packed_choice;
