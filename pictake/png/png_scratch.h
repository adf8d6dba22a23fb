// The PNG encoder's own memory while a file is written (6,872 bytes): the
// two lines above the band's first (or a 24-bit picture's line above), the
// IDAT chunk being filled, the codes of the deflate block being written,
// the symbol counts the next block's codes come from, the match search's
// hash heads, the literal of each byte and the CRC-32's table. A block's
// code is built in the band's lines (deflate_next_block), which the sink
// holds then.
#pragma once

#include "pictake/png/checksum.h"
#include "pictake/png/match_length.h"
#include "platform/compile_assert.h"
#include "platform/pc98.h"

#include <stdint.h>

// The compressed bytes an IDAT chunk holds: each chunk costs 12 bytes of
// length, type and CRC.
const uint16_t kIdatRoom = 1024;
// Room in front of the chunk's data for its length and type, and after it
// for the bytes that filled it and for its CRC, so that a chunk is one put:
// after the last test of room at most a line's filter byte and one match
// (with the bits waiting, 60 bits), or the stream's Adler-32, pass
// kIdatRoom: 6 of the 8 bytes.
const uint16_t kChunkHeadSize = 8;
const uint16_t kChunkOverflow = 8;
const uint16_t kChunkCrcSize = 4;

// Deflate's alphabets: literals, the block's end and the 29 lengths; the 30
// distances. The planes' literals are palette entries (palette_map.h) and
// the filter byte 0: the codes are kept for those (coded_literals of them)
// and for the block's end and the lengths, in the alphabet's order (the
// literal slots). The 256-colour screen's files take every byte value.
const uint16_t kLiteralLengthSymbols = 286;
const uint16_t kDistanceSymbols = 30;
const uint16_t kPlaneLiterals = 24;
const uint16_t kAllLiterals = 256;
const uint16_t kLengthSlots = kLiteralLengthSymbols - 256;
const uint16_t kLiteralSlots = kAllLiterals + kLengthSlots;

struct PngScratch {
    // The last two lines of the previous band (above[0] the lower): what the
    // band's first lines are matched against; a 24-bit picture's line
    // above, its 1,920 bytes from above[0] on.
    uint8_t above[3][pc98::kScreenWidth];
    uint8_t chunk[kChunkHeadSize + kIdatRoom + kChunkOverflow + kChunkCrcSize];
    // The block's codes, bits reversed (deflate sends a code's first bit
    // first), and their lengths.
    uint16_t literal_codes[kLiteralSlots];
    uint16_t distance_codes[kDistanceSymbols];
    uint8_t literal_lengths[kLiteralSlots];
    uint8_t distance_lengths[kDistanceSymbols];
    // How often each symbol was sent, halved at each block's end: the next
    // block's codes are built from them.
    uint16_t literal_counts[kLiteralSlots];
    uint16_t distance_counts[kDistanceSymbols];
    // The latest position of each hash of three pixels: the line's number
    // (its low bits) above kHashLineShift, the pixel below; kNoPosition none.
    uint16_t hash_heads[kHashHeads];
    // The literal of each byte of a line: its palette entry on the planes,
    // the byte itself otherwise; the literal slots in use (coded_literals
    // and the block's end and lengths after them).
    uint8_t literal_of[256];
    uint16_t coded_literals;
    // The CRC-32's remainder of each byte (crc32_prepare): a table step a
    // byte where the nibbles' table took two, and every byte of the file
    // passes it.
    uint32_t crc_table[256];
    // The Adler-32 of the lines so far, filter bytes included.
    uint32_t adler;
    // The last line's sums (checksum.h): a line equal to it adds the same.
    LineSums line_sums;
    // The checksums' loops are the 386's (crc32_prepare sets it first).
    bool wide_registers;
    // The bits not yet whole bytes (bit_count of them, below 8), lowest
    // first as deflate packs them.
    uint16_t bit_buffer;
    uint16_t bit_count;
    // The chunk's data bytes so far.
    uint16_t chunk_count;
    // The lines taken so far in this file.
    uint16_t lines_taken;
};
const uint16_t kPngScratchBytes = sizeof(PngScratch);
COMPILE_ASSERT(sizeof(PngScratch) <= 7168, the_png_scratch_fits_its_budget);

// Where it lies: on DOS the start-up lays it after the glyph cache when the
// run keeps the PNG part (pictake/startup/memory_layout.cpp), so that the
// file holds none of its zeros; the host build gives it storage.
extern PngScratch* png_scratch_at;
#define png_scratch (*png_scratch_at)
