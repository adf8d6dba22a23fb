// The BI_RLE8 encoding of a Windows BMP picture, one image line at a time.
//
// A line is a sequence of pieces, then the end-of-line code 00 00:
//   n v          an encoded run: n (1 to 255) pixels of index v;
//   00 n b...    absolute mode: n (3 to 255) indices as they are, followed by
//                a 00 when n is odd, so that every piece starts on a word.
// The picture ends with the end-of-bitmap code 00 01 after its last line.
//
// Plain C++ without platform calls; every count fits 16 bits.
#pragma once

#include <stdint.h>

// The most bytes rle8_encode_line writes for a line of width pixels (at most
// 16,000), its end-of-line code included: width + 2 * (width / 254) + 5,
// which is 649 for a 640-pixel line. A line of noise (no two neighbours
// equal) takes 648. The bound, and why it holds, is in rle8.cpp. A macro, so
// that callers can size buffers with it at compile time.
#define RLE8_LINE_BOUND(width) ((width) + 2 * ((width) / 254) + 5)

// The end-of-bitmap code after the last line.
#define RLE8_END_OF_BITMAP_SIZE 2

// Encodes the width indices of line (width 1 to 16,000) into out, which
// must hold RLE8_LINE_BOUND(width) bytes, and ends them with 00 00. Answers
// the count of bytes written. line and out must not overlap. PICTAKE's is
// hand-written (pictake/rle/rle8_line.asm), the same bytes as rle8.cpp's.
extern "C" uint16_t rle8_encode_line(const uint8_t* line, uint16_t width, uint8_t* out);

// Writes the end-of-bitmap code 00 01 to out; answers its size, 2.
uint16_t rle8_end_of_bitmap(uint8_t* out);
