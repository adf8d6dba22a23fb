// The two checks a PNG file carries: CRC-32 over each chunk's type and data,
// Adler-32 over the picture's bytes before compression (the zlib stream's
// end).
#pragma once

#include <stdint.h>

const uint32_t kCrcStart = 0xFFFFFFFFul;
// Builds the byte table crc32_update reads (png_scratch's crc_table) and
// chooses the checksums' loops for the processor: once a file, before its
// first chunk.
void crc32_prepare();
// The running CRC before its final inversion: start with kCrcStart, feed the
// bytes, and the chunk's CRC is the result ^ kCrcStart.
uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, uint16_t count);
// The running CRC at crc fed the bytes, a table step each. PICTAKE's are
// hand-written (pictake/png/crc_bytes.asm), one for the 386 and one below
// it (png_scratch's wide_registers chooses), the host's are the loop in
// checksum.cpp.
extern "C" void png_crc_bytes(uint32_t* crc, const uint8_t* bytes, uint16_t count, const uint32_t* table);
extern "C" void png_crc_bytes_386(uint32_t* crc, const uint8_t* bytes, uint16_t count, const uint32_t* table);

const uint32_t kAdlerStart = 1;
// The running Adler-32 (the sum of the bytes plus one in the low word, the
// sum of those sums in the high one, each modulo 65521) of map[b] for each
// of the bytes b: the encoder's sums are those of the palette entries the
// stream holds.
uint32_t adler32_update(uint32_t adler, const uint8_t* bytes, uint16_t count, const uint8_t* map);

// The two sums of n mapped bytes e_0 to e_(n-1) (e_i = map[b_i]): their sum,
// and the weighted sum of (n - i) e_i, the sum of the running sums. n
// bytes add the first to an Adler-32's first sum, and n times its first
// sum and the second to its second sum; a line with a filter byte 0 in
// front adds n + 1 times the first sum and the same second.
struct LineSums {
    uint32_t weighted;
    uint32_t sum;
};
// Of count bytes, at most 2,048 (the weighted sum fits 32 bits). The
// largest pieces of a line are handed to png_piece_sums or
// png_piece_sums_386 (png_scratch's wide_registers chooses).
void line_sums(const uint8_t* bytes, uint16_t count, const uint8_t* map, LineSums& sums);
// The Adler-32 after count bytes of those sums (count at most 2,049).
uint32_t adler32_add(uint32_t adler, const LineSums& sums, uint16_t count);
// The two sums of at most 256 bytes (the sum fits 16 bits); PICTAKE's are
// hand-written (pictake/png/piece_sums.asm), one for the 386 and one below
// it, the host's are the loop in checksum.cpp.
struct PieceSums {
    uint32_t weighted;
    uint16_t sum;
};
const uint16_t kLargestPiece = 256;
extern "C" void png_piece_sums(const uint8_t* bytes, const uint8_t* map, uint16_t count, PieceSums* sums);
extern "C" void png_piece_sums_386(const uint8_t* bytes, const uint8_t* map, uint16_t count, PieceSums* sums);
