// The packed source's text pass: the text bits of one cell line over a
// finished line of colour table indices. On DOS a hand-written loop
// (text_over_line.asm: 32-bit registers on a 386, 16-bit below it), in
// the simulation the portable one of packed.cpp; both give the same bytes.
#pragma once

#include "platform/band_line.h"
#include "platform/compile_assert.h"

#include <stddef.h>
#include <stdint.h>

// The loop reads it at fixed offsets (the checks below hold them).
struct TextOverLine {
    // pc98::kScreenWidth indices, changed in place: where the bits byte of
    // column m on cell_line has bit 7 - j set, pixel 8 m + j takes the
    // column's colour (tables->colours[m], the index in every byte).
    uint8_t* out;
    const uint8_t* const* cells;
    // On a paragraph (the DOS loop reaches it through a segment register);
    // its keep table and colours are read.
    const BandLineTables* tables;
    uint16_t cell_line;
};
#ifdef __WATCOMC__
COMPILE_ASSERT(offsetof(TextOverLine, out) == 0 && offsetof(TextOverLine, cells) == 2
        && offsetof(TextOverLine, tables) == 4 && offsetof(TextOverLine, cell_line) == 6
        && sizeof(TextOverLine) == 8,
    p_out_p_cells_p_tables_p_cell_line);
#endif
