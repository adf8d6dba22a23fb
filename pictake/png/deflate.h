// The zlib stream of the PNG file's lines: deflate blocks of Huffman codes,
// the first of the fixed codes, each later one of codes built from the
// symbols sent so far; matches within the line at the distances of
// dithered art and against the two lines above. The compressed bytes go
// into png_scratch's chunk (pictake/png/png_sink.cpp puts it as it fills).
#pragma once

#include "pictake/picture.h"

#include <stdint.h>

// The zlib header and the first block's header; the counts cleared. The
// literals: every byte value (every_byte: the 256-colour screen's index
// and 24-bit lines) or the planes' palette entries (palette_map.h).
void deflate_start(bool every_byte);
// One line (its filter byte, type 0, and the pixels); above and above_two
// are the lines one and two up, or null where the picture has none.
bool deflate_line(PictureJob& job, const uint8_t* line, const uint8_t* above, const uint8_t* above_two);
// A new block's codes every this many lines (png_sink.cpp ends the blocks):
// the codes follow the picture, each block header costs some 35 to 45
// bytes (measured on the bench scenes).
const uint16_t kBlockLines = 40;
// A 24-bit picture's lines (filter byte and 1,920 bytes of red, green,
// blue) are a block every this many: a block's counts must fit 16 bits.
const uint16_t kRgbBlockLines = 16;
// One 24-bit line (its filter byte, type 0, then red, green, blue a pixel);
// above is the line above, or null where the picture has none.
bool deflate_rgb_line(PictureJob& job, const uint8_t* line, const uint8_t* above);
// Ends the block and starts one with codes built from the counts; work is
// room for the build (kDeflateWorkBytes, on an even address), free until it
// returns.
const uint16_t kDeflateWorkBytes = 2048;
bool deflate_next_block(PictureJob& job, uint8_t* work);
// Ends the block, the stream (an empty final block) and its Adler-32.
bool deflate_end(PictureJob& job);

// The chunk filled: puts it and keeps the bytes past it for the next
// (pictake/png/png_sink.cpp).
bool put_full_idat(PictureJob& job);
