// The two checks a PNG file carries: CRC-32 over each chunk's type and data,
// Adler-32 over the picture's bytes before compression (the zlib stream's
// end).
#pragma once

#include <stdint.h>

const uint32_t kCrcStart = 0xFFFFFFFFul;
// Builds the byte table crc32_update reads (png_scratch's crc_table): once
// a file, before its first chunk.
void crc32_prepare();
// The running CRC before its final inversion: start with kCrcStart, feed the
// bytes, and the chunk's CRC is the result ^ kCrcStart.
uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, uint16_t count);
// The running CRC at crc fed the bytes, a table step each. PICTAKE's is
// hand-written (pictake/png/crc_bytes.asm), the host's is the loop in
// checksum.cpp.
extern "C" void png_crc_bytes(uint32_t* crc, const uint8_t* bytes, uint16_t count, const uint32_t* table);

const uint32_t kAdlerStart = 1;
// The running Adler-32 (the sum of the bytes plus one in the low word, the
// sum of those sums in the high one, each modulo 65521) of map[b] for each
// of the bytes b: the encoder's sums are those of the palette entries the
// stream holds.
uint32_t adler32_update(uint32_t adler, const uint8_t* bytes, uint16_t count, const uint8_t* map);

// Sixteen bytes b of an Adler-32: the sum of map[b] in the low word, the
// sum of its running values (the first byte's counted sixteen times) in the
// high one; neither passes 16 bits. PICTAKE's is hand-written
// (pictake/png/adler_piece.asm), the host's is the loop in checksum.cpp.
extern "C" uint32_t png_adler_piece(const uint8_t* bytes, const uint8_t* map);
