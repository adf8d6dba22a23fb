// The graphics layer: the bit planes of the screen, each (platform/pc98.h)
// at offset 0 of its segment, pc98::kScreenColumns bytes (8 pixels each, bit
// 7 leftmost) a line from the top of the screen.
#pragma once

#include "pictake/scratch/buffers.h"

#include <stdint.h>

// Colour code c (bit 0 blue, bit 1 red, bit 2 green, bit 3 fourth plane) is
// drawn with colour table entry 16 + c; the palette sources place colour i
// in the entry that index[i] names. The entries run on from
// kFirstGraphicsEntry without a gap (a unit test checks that): the line
// tables' fourth plane adds it to every pixel's code. Without the fourth
// plane (the eight-colour tables) its bit is the eight-colour rule's: the
// seven colours take the codes 9 to 15, so it is set exactly where any of
// the three planes is.
const uint8_t kFirstGraphicsEntry = 0x10;
struct GraphicsIndexTable {
    uint8_t index[16];
};
extern const GraphicsIndexTable graphics_index_table;

// True when the fourth plane answers: some byte of the part a screen of
// height lines shows (E000:0000 to 7CFFh for 400 lines, the whole window
// for 480) reads other than FFh. Unconnected, in eight-colour mode, it
// reads FFh throughout. Reads only: a capture never writes VRAM, where a
// program's graphics charger (GRCG, port 7Ch) would turn one write into a
// change of every plane. A sixteen-colour screen whose fourth plane is set
// everywhere (every pixel one of the colours 8 to 15) reads as eight-colour.
bool fourth_plane_answers(uint16_t height);

// Copies VRAM line y (0 = top; in a 200-line area not the screen line, see
// DisplayState) of the blue, red and green planes, and of the fourth plane
// when fourth_plane is true, into lines: one block copy a plane, two where
// the line runs past the plane window's end and on from its start (lines
// 409 to 479, platform/pc98.h). No DOS or BIOS call.
void load_plane_line(PlaneLineBuffers& lines, uint16_t y, bool fourth_plane);
