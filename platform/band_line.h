// One line of the capture's picture, built by the processor's own fastest
// code where there is some: the DOS backend's hand-written loops, on a 386
// or later one in 32-bit registers (the planes read straight from video
// memory), below it one in 16-bit registers, which the BANDLINE fixture
// holds byte for byte to the portable band builder's; the simulation has
// none. The loops read these structures at fixed offsets: the DOS backend
// checks each one they read at compile time.
#pragma once

#include "platform/compile_assert.h"
#include "platform/pc98.h"

#include <stdint.h>

// The tables a line is built from. Eight pixels a table entry, one byte each
// in screen order (plane entry [v][0] holds pixels 0 and 1, [v][3] pixels 6
// and 7: words, since the 16-bit processors OR them a word at a time; keep
// entry [v][0] pixels 0 to 3, [v][1] pixels 4 to 7):
// - plane[p][v]: pixel j is bit 7 - j of plane byte v times 1, 2, 4 or 8 (p
//   = blue, red, green, fourth); the fourth plane's table also holds the
//   first graphics entry in every byte, so the four ORed give the colour
//   table index of every pixel. The blue table, 0 or 1 a pixel, times a
//   text colour index is that colour where a text bits byte is set, 0
//   elsewhere.
// - For eight colours the fourth plane's bit is set wherever any of the
//   three planes' is: the red and green tables hold 10 and 12 where their
//   bit is set, and the fourth table, read with the blue plane's byte, 9
//   (with the first graphics entry). Blue's own table stays as it is.
// - keep[v]: FFh where bit 7 - j of v is clear (the graphics stay), 0 where
//   it is set (the text colour replaces them).
// - colours[m]: the text colour of column m of the row, in every byte.
// - loop_lines: the 80186 loop's two screen lines, copied out of video
//   memory for the line being built (one segment register short, it reads
//   blue and red where they are): the green plane's, then the fourth's, or
//   with eight colours the blue one's. Not a table: room beside them, and
//   resident, so only what that loop needs (the portable builder, which
//   PICTAKE's link leaves out, copies its four lines into a PlaneLineBuffers
//   of its own).
// The loops address the tables by their offsets from the start. The
// portable code works them out (pictake/line_tables.h), for every
// processor.
struct BandLineTables {
    uint16_t plane[4][256][4];
    uint32_t keep[256][2];
    uint32_t colours[pc98::kScreenColumns];
    uint8_t loop_lines[2][pc98::kScreenColumns];
};
COMPILE_ASSERT(
    sizeof(BandLineTables) == 5 * 2048 + 320 + 160, band_line_tables_are_laid_out_as_the_loops_read_them);

// One screen line of each plane, copied out of video memory (the portable
// builder's).
struct PlaneLineBuffers {
    uint8_t blue[pc98::kScreenColumns];
    uint8_t red[pc98::kScreenColumns];
    uint8_t green[pc98::kScreenColumns];
    uint8_t fourth[pc98::kScreenColumns];
};

// What lines are made of. planes: 0 (no graphics: index 0), 3 (blue, red and
// green through the eight-colour tables) or 4. cells: null for no text;
// else the text bits of column k on cell line e are cells[k][e], one byte a
// column, bit 7 - j set where pixel j shows the text colour (each column's
// bytes may lie anywhere: a glyph of the cache, a cell laid out for the
// row).
struct BandLine {
    // pc98::kScreenWidth colour table indices a line; on DOS on a paragraph
    // (the 386 loop reaches each line through a segment register).
    uint8_t* out;
    // The VRAM line of the first line, 0 = top (in a 200-line area not the
    // screen line): its plane bytes are at y * 80.
    uint16_t y;
    uint16_t planes;
    const uint8_t* const* cells;
    // On DOS on a paragraph (the 80186 loop reaches them through a segment
    // register that starts at them).
    const BandLineTables* tables;
    uint16_t count; // lines, each from the VRAM line above the one before
    uint16_t cell_line; // e of the first line; each next line's is one less
};

// The bytes of a laid-out text cell's column: one a cell line, the right
// half of a full-width cell's this many bytes after its left half.
const uint16_t kCellColumnBytes = 20;

// at[i] = pattern[i] ^ value for i below lines: the lines of an 8-dot cell
// column from a pattern of one byte a line.
extern "C" void copy_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value);
// The same for a full-width cell from a pattern of two bytes a line (left,
// right): at[i] the left half, at[i + kCellColumnBytes] the right. Both are
// the DOS backend's assembly as they are (no C++ call between).
extern "C" void split_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value);

// A text row's plain cells, as the text layout hands them to the cell loop.
// A single-byte cell (second byte 0) is plain when its attribute ANDed with
// plain_bits is 1 (shown, none of the bits that change its lines): its
// column points at its glyph, glyphs + code * kPlainGlyphBytes. Two more
// kinds are the loop's, laid out in their columns' laid_out bytes
// (kCellColumnBytes a column): a reversed single-byte one (the bits 5: its
// glyph's height bytes exclusive-ored with FFh), and a shown full-width
// character (the bits 1 or 5, its JIS code's first byte not 29h to 2Bh, not
// in the last column) whose BIOS font read (into font, kFontReadBufferSize
// bytes) reports at least 32 bytes: top blank lines, its 16 pattern lines
// (two bytes a line, left then right), top blank lines again, each byte
// exclusive-ored with FFh when reversed. So the caller sets plain_bits only
// where the cell's height is 16 + 2 top, top 0 or 2. Every column takes the
// colour of its attribute's bits 7 to 5 from colour_table (the index in
// every byte).
const uint16_t kPlainGlyphBytes = 18;
struct PlainCellRow {
    // Two bytes a cell (character, second byte), then the row's attribute
    // bytes, two a cell, from codes + 2 * pc98::kScreenColumns on.
    const uint8_t* codes;
    const uint8_t** cells;
    uint32_t* colours;
    const uint32_t* colour_table;
    const uint8_t* glyphs;
    uint16_t plain_bits;
    // The loop's own between its calls.
    uint16_t last;
    uint16_t colour;
    uint8_t* laid_out;
    uint8_t* font;
    uint16_t height;
    uint16_t top;
    // The loop's own.
    uint16_t value;
    uint16_t cell_colour;
    // Set (nonzero) once the loop has laid a cell out; the caller clears it.
    uint16_t laid;
    // The loop's own.
    uint16_t last_own;
};

// Lays out the cells from column m on as long as they are the loop's (their
// cells[] and colours[] entries; a full-width one's both); answers the
// first column that is not (pc98::kScreenColumns when they all are).
// Both are the DOS backend's assembly as they are (no C++ call between).
extern "C" uint16_t lay_out_plain_cells(PlainCellRow& row, uint16_t m);
// True when each of the count cells at codes holds a single-byte space.
extern "C" bool cells_all_spaces(const uint8_t* codes, uint16_t count);

// True when run_line_loop can be used: on DOS always (the 386 loop on a 386
// or later, else the 80186 one, chosen here: asked before a picture's
// lines).
bool line_loop_available();
// Builds lines.count lines into lines.out, one after another; lines is the
// loop's own while it runs, and holds nothing of use afterwards. No DOS or
// BIOS call; reads video memory only.
void run_line_loop(BandLine& lines);
