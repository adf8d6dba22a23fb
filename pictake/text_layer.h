// The text layer: the characters of one text row of the text screen, laid out
// with the patterns of the BIOS font for the band lines to draw them.
#pragma once

#include "pictake/picture.h"
#include "platform/compile_assert.h"

#include <stdint.h>

// What the BIOS font read fills: the pattern's width and height in units of
// 8 dots, then at most 32 pattern bytes.
const uint16_t kFontPatternRoom = 32;
struct FontReadBuffer {
    uint8_t width_units;
    uint8_t height_units;
    uint8_t pattern[kFontPatternRoom];
};
COMPILE_ASSERT(sizeof(FontReadBuffer) == 34, font_read_buffer_is_the_34_bytes_handed_to_the_bios);
extern FontReadBuffer font_read_buffer;

// The 256 single-byte patterns as the BIOS delivers them, read once, on the
// first text drawn in the run. Entry c holds two blank bytes, then the 16
// pattern lines of code c; the next entry's blank bytes (after the last,
// tail) follow, so that from an entry's first byte on lie the 20 lines of a
// 20-line cell (2 blank, the 16, 2 blank), and two bytes later those of a
// 16-line cell. The cache's memory holds whatever lay there until the one
// fill, which writes every byte of it; glyph_cache_filled (in the program's own
// zero-initialised data, so that the cache may lie over the start-up code)
// says it was done.
const uint16_t kGlyphLines = 16;
const uint16_t kGlyphBlankAbove = 2;
const uint16_t kGlyphCacheEntrySize = kGlyphBlankAbove + kGlyphLines;
struct GlyphCache {
    uint8_t entries[256][kGlyphCacheEntrySize];
    uint8_t tail[kGlyphBlankAbove];
};
extern bool glyph_cache_filled;
// The cache lies with the capture's buffers (pictake/scratch/buffers.h):
// PICTAKE's start-up places it. glyph_cache names the object.
extern GlyphCache* glyph_cache_at;
#define glyph_cache (*glyph_cache_at)

// Attribute bits 7 to 5 (green, red, blue) to a colour table index (000:
// entry 0, black); these entries lie outside the graphics colours, so
// palettes never change them. The index is in every byte of its word, as the
// band lines merge it.
struct TextColourTable {
    uint32_t index[8];
};
extern const TextColourTable text_colour_table;

// Before the file's first text row: the cache filled if it still needs
// filling (the first capture of the run that draws text, between port 68h
// writes 0Bh and 0Ah), and job.space_blank set. No DOS call.
void start_text_picture(PictureJob& job);
// Lays out text row row (0 to rows - 1) of the text screen in the job's
// buffers' text_row, after start_text_picture. A shown single-byte
// character whose attribute changes nothing of its lines (no reverse, bit
// 4, underline, and no underline running into it) is read from the cache
// where it is; every other cell is laid out, its pattern from the cache, or
// from a BIOS read for the double-byte codes. The pattern's bytes (the
// cache's 16, or as many as the BIOS reports, at most 32) fill the cell
// line by line, one byte a line in an 8-dot cell, two in a full-width one,
// bit 7 leftmost; in a 20-line cell two blank lines come first. The cell's
// other lines are blank (the common cells by the platform's loop,
// lay_out_plain_cells). The attribute, as the display shows it: bits 7 to
// 5 choose the colour through text_colour_table (000 is black); bit 0 clear
// hides the pattern; bit 1 (blink) changes nothing, the picture takes the
// phase that shows the character; bit 2 reverses the whole cell; bit 4 adds
// pixel 4 on every line (the vertical line) or, when the job's display says
// simple graphics, replaces a single-byte character by its 2 x 4 blocks and
// a double-byte one by nothing, one column wide (the next cell is read as a
// cell of its own); bit 3 lights pixels 4 to 7 of the cell's last line and
// pixels 0 to 3 of the next column's, in that column's colour (the job's
// buffers' tables.colours). A full-width character's right half takes the
// left half's attribute. True when some cell may show a pixel (false for a
// row of plain spaces whose glyph is blank). No DOS call.
bool lay_out_text_row(const PictureJob& job, int16_t row);
