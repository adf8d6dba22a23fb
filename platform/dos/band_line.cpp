// The DOS backend's line loops: the 386 code of band_line.asm on a 386 or
// later, band_line_186.asm's on the 80186, V30 and 80286 (the start-up's
// processor check says which); and the text cells' lines for every
// processor.
#include "platform/band_line.h"

#include "platform/processor.h"

#include <stddef.h>

extern "C" void band_line_386(BandLine* line);
extern "C" void band_line_186(BandLine* line);

// What band_line.asm and band_line_186.asm take for granted, one check for each of its equates
// (the equate's name is in the check's). A change here that the assembly
// does not follow stops the build.
COMPILE_ASSERT(
    offsetof(BandLineTables, plane) == 0 && sizeof(static_cast<BandLineTables*>(0)->plane[0]) == 2048,
    t_blue_red_green_fourth_are_the_planes_2048_bytes_apart);
COMPILE_ASSERT(sizeof(static_cast<BandLineTables*>(0)->plane[0][0]) == 8
        && sizeof(static_cast<BandLineTables*>(0)->keep[0]) == 8,
    an_entry_is_eight_bytes_as_the_loop_scales_it);
COMPILE_ASSERT(offsetof(BandLineTables, keep) == 8192, t_keep);
COMPILE_ASSERT(
    offsetof(BandLineTables, colours) == 10240 && sizeof(static_cast<BandLineTables*>(0)->colours[0]) == 4,
    t_colours);
COMPILE_ASSERT(offsetof(BandLineTables, loop_lines) == 10240 + 4 * pc98::kScreenColumns
        && sizeof(static_cast<BandLineTables*>(0)->loop_lines[0]) == pc98::kScreenColumns,
    t_loop_lines);
COMPILE_ASSERT(offsetof(BandLine, out) == 0 && sizeof(static_cast<BandLine*>(0)->out) == 2, l_out);
COMPILE_ASSERT(offsetof(BandLine, y) == 2 && sizeof(static_cast<BandLine*>(0)->y) == 2, l_y);
COMPILE_ASSERT(offsetof(BandLine, planes) == 4 && sizeof(static_cast<BandLine*>(0)->planes) == 2, l_planes);
COMPILE_ASSERT(offsetof(BandLine, cells) == 6 && sizeof(static_cast<BandLine*>(0)->cells) == 2, l_cells);
COMPILE_ASSERT(offsetof(BandLine, tables) == 8 && sizeof(static_cast<BandLine*>(0)->tables) == 2, l_tables);
COMPILE_ASSERT(offsetof(BandLine, count) == 10 && sizeof(static_cast<BandLine*>(0)->count) == 2, l_count);
COMPILE_ASSERT(
    offsetof(BandLine, cell_line) == 12 && sizeof(static_cast<BandLine*>(0)->cell_line) == 2, l_cell_line);
// A cell pointer a column (the loop scales the column by 2).
COMPILE_ASSERT(sizeof(static_cast<BandLine*>(0)->cells[0]) == 2, l_cells_two_bytes_a_column);
COMPILE_ASSERT(pc98::kBluePlaneSegment == 0xA800, blue_segment);
COMPILE_ASSERT(pc98::kRedPlaneSegment == pc98::kBluePlaneSegment + 0x8000u / 16, red_offset);
COMPILE_ASSERT(pc98::kGreenPlaneSegment == 0xB800, green_segment);
COMPILE_ASSERT(pc98::kFourthPlaneSegment == 0xE000, fourth_segment);
COMPILE_ASSERT(pc98::kScreenColumns == 80, columns);
COMPILE_ASSERT(pc98::kPlaneLineParagraphs == 5, line_paragraphs);
COMPILE_ASSERT(pc98::kScreenWidth / 16 == 40, out_paragraphs);
COMPILE_ASSERT(pc98::kScreenWidth / 4 == 160, out_dwords);
COMPILE_ASSERT(kCellColumnBytes == 20, cell_column_bytes);
// The 80186 loop's own: a table entry's four words (T_KEEP + 6 is the
// last), the colour a word at T_COLOURS + 4 k, a cell column's bits at its
// pointer plus the cell line, and out_bytes (the output line).
COMPILE_ASSERT(sizeof(static_cast<BandLineTables*>(0)->plane[0][0][0]) == 2
        && sizeof(static_cast<BandLineTables*>(0)->plane[0][0]) / 2 == 4,
    an_entry_is_four_words);
COMPILE_ASSERT(pc98::kScreenWidth == 640, out_bytes);
// The plain cells' loop (16-bit words, a near pointer each).
COMPILE_ASSERT(
    offsetof(PlainCellRow, codes) == 0 && sizeof(static_cast<PlainCellRow*>(0)->codes) == 2, p_codes);
COMPILE_ASSERT(
    offsetof(PlainCellRow, cells) == 2 && sizeof(static_cast<PlainCellRow*>(0)->cells) == 2, p_cells);
COMPILE_ASSERT(
    offsetof(PlainCellRow, colours) == 4 && sizeof(static_cast<PlainCellRow*>(0)->colours) == 2, p_colours);
COMPILE_ASSERT(
    offsetof(PlainCellRow, colour_table) == 6 && sizeof(static_cast<PlainCellRow*>(0)->colour_table) == 2,
    p_colour_table);
COMPILE_ASSERT(
    offsetof(PlainCellRow, glyphs) == 8 && sizeof(static_cast<PlainCellRow*>(0)->glyphs) == 2, p_glyphs);
COMPILE_ASSERT(offsetof(PlainCellRow, plain_bits) == 10, p_plain_bits);
COMPILE_ASSERT(
    offsetof(PlainCellRow, last) == 12 && sizeof(static_cast<PlainCellRow*>(0)->last) == 2, p_last);
COMPILE_ASSERT(
    offsetof(PlainCellRow, colour) == 14 && sizeof(static_cast<PlainCellRow*>(0)->colour) == 2, p_colour);
COMPILE_ASSERT(offsetof(PlainCellRow, laid_out) == 16 && sizeof(static_cast<PlainCellRow*>(0)->laid_out) == 2,
    p_laid_out);
COMPILE_ASSERT(
    offsetof(PlainCellRow, font) == 18 && sizeof(static_cast<PlainCellRow*>(0)->font) == 2, p_font);
COMPILE_ASSERT(offsetof(PlainCellRow, height) == 20, p_height);
COMPILE_ASSERT(offsetof(PlainCellRow, top) == 22, p_top);
COMPILE_ASSERT(offsetof(PlainCellRow, value) == 24, p_value);
COMPILE_ASSERT(offsetof(PlainCellRow, cell_colour) == 26, p_cell_colour);
COMPILE_ASSERT(offsetof(PlainCellRow, laid) == 28, p_laid);
COMPILE_ASSERT(offsetof(PlainCellRow, last_own) == 30, p_last_own);
COMPILE_ASSERT(kPlainGlyphBytes == 18, glyph_bytes);
COMPILE_ASSERT(pc98::kScreenColumns * 2 == 160, row_bytes);

namespace {

// The loop of this processor, chosen once a picture (line_loop_available)
// rather than at each of its 100 calls.
void (*line_loop)(BandLine*) = band_line_186;

}

// PICTAKE runs on an 80186 or later: there is always a loop.
bool line_loop_available()
{
    line_loop = processor_has_386_registers() ? band_line_386 : band_line_186;
    return true;
}

void run_line_loop(BandLine& lines)
{
    line_loop(&lines);
}
