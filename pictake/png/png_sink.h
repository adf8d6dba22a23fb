// The PNG file: signature, IHDR, PLTE, the picture as one zlib stream in
// IDAT chunks of 1,024 bytes, IEND. An 8-bit palette image of the 24
// colour table entries the sixteen- and eight-colour sources make
// (palette_map.h), its lines top first, each filtered with type 0 (none):
// the other filters made the files 13 to 59 % larger on the bench scenes,
// as palette pictures' indices are no intensities. The picture is the
// display's height (400 or 480 lines). The PC-9821's 256-colour screen's
// source (pictake/packed/) hands its file over to put_png_header (below).
#pragma once

#include "pictake/bmp.h"
#include "pictake/picture.h"
#include "pictake/png/png_scratch.h"

#include <stdint.h>

// The sink (declared in pictake/picture.h): its start is put_png_header,
// its lines come top first.
//
// Puts the signature, IHDR and PLTE of the screen's picture (the colour
// table as put_bmp_header builds it, with the palette sources applied) and
// starts the zlib stream, before the first take. Uses the buffers' header
// as its room (the text row is not laid out yet); true when the bytes
// went.
bool put_png_header(PictureJob& job);
// The same from a colour table at hand (256 entries of blue, green, red, 0
// in header.colour_table, which it overwrites): for the host tool, which
// takes a BMP's.
bool put_png_start(PictureJob& job, BmpHeader& header);

// The 256-colour screen's source (pictake/packed/) calls put_png_header
// once it has chosen the file (PackedChoice, the header's colour table as
// for the BMP): an 8-bit palette image of the table's 256 entries, its
// index lines taken as the planes'; or, where the BMP would be 24-bit, an
// RGB image (colour type 2), put_png_header then choosing a sink of one
// 24-bit line a take (blue, green, red a pixel, as for the BMP: the sink
// turns them).
