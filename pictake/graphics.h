// The graphics layer: the bit planes of one screen line decoded into colour
// table indices, eight pixels (one byte of each plane) at a time, and the
// band pixel writers that both layers go through.
#pragma once

#include "pictake/scratch/buffers.h"
#include "platform/far.h"
#include "platform/pc98.h"

#include <stdint.h>

// Each plane (platform/pc98.h) at offset 0 of its segment, 80 bytes (640
// pixels, bit 7 leftmost) per line from the top of the screen.
const uint16_t kGraphicsWidth = 640;

// Colour code c (bit 0 blue, bit 1 red, bit 2 green, bit 3 fourth plane) is
// drawn with colour table entry 16 + c; the palette sources place colour i
// in the entry that index[i] names.
const uint8_t kFirstGraphicsEntry = 0x10;
struct GraphicsIndexTable {
    uint8_t index[16];
};
extern const GraphicsIndexTable graphics_index_table;

// True when the fourth plane answers: some byte of it (E000:0000 to 7CFFh,
// 400 lines) reads other than FFh. Unconnected, in eight-colour mode, it
// reads FFh throughout. Reads only: a capture never writes VRAM, where a
// program's graphics charger (GRCG, port 7Ch) would turn one write into a
// change of every plane. A sixteen-colour screen whose fourth plane is set
// everywhere (every pixel one of the colours 8 to 15) reads as eight-colour.
bool fourth_plane_answers();

// Copies screen line y (0 = top) of the blue, red and green planes, and of
// the fourth plane when fourth_plane is not 0, into capture_buffers.plane_lines: one
// block copy a plane. No DOS or BIOS call.
void load_plane_line(uint16_t y, bool fourth_plane);

void prepare_byte_spreads();

// The pixels of plane byte k of the loaded line. Each byte of a 32-bit word
// is one pixel's colour code, at most 15, so adding the planes' spreads
// times 1, 2, 4 and 8 never carries into the next pixel; adding the first
// graphics entry to every byte then gives graphics_index_table's entries,
// which run on from kFirstGraphicsEntry without a gap (a unit test checks
// that).
// Without the fourth plane its bit is the eight-colour rule's: the seven
// colours take the codes 9 to 15, so it is set exactly where any of the
// three planes is.
template <bool kFourthPlane> inline EightPixels graphics_pixels(uint16_t k)
{
    const uint32_t kFirstEntryInEveryByte = kFirstGraphicsEntry * 0x01010101u;
    uint8_t blue = capture_buffers.plane_lines.blue[k];
    uint8_t red = capture_buffers.plane_lines.red[k];
    uint8_t green = capture_buffers.plane_lines.green[k];
    uint8_t fourth
        = kFourthPlane ? capture_buffers.plane_lines.fourth[k] : static_cast<uint8_t>(blue | red | green);
    const EightPixels& b = capture_buffers.plane_byte_spreads.of[blue];
    const EightPixels& r = capture_buffers.plane_byte_spreads.of[red];
    const EightPixels& g = capture_buffers.plane_byte_spreads.of[green];
    const EightPixels& i = capture_buffers.plane_byte_spreads.of[fourth];
    EightPixels pixels;
    pixels.left = ((i.left * 2 + g.left) * 2 + r.left) * 2 + kFirstEntryInEveryByte + b.left;
    pixels.right = ((i.right * 2 + g.right) * 2 + r.right) * 2 + kFirstEntryInEveryByte + b.right;
    return pixels;
}

// Stores value at line + x. line is the far address of one band line; the
// caller keeps x within the line.
void put_band_pixel(FarPtr line, uint16_t x, uint8_t value);
// Stores count pixels (colour table indices) from pixels on at line + x, in
// one block move; the caller keeps x + count within the line. With
// put_band_pixel, the one way the band is written: the band builder makes
// whole lines in near memory and writes each with one call.
void put_band_pixels(FarPtr line, uint16_t x, const uint8_t* pixels, uint16_t count);
