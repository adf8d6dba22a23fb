// The PNG encoder's own memory while a file is written: the line above the
// band's first, the IDAT chunk being filled and the encoder's state.
#pragma once

#include "platform/compile_assert.h"
#include "platform/pc98.h"

#include <stdint.h>

// The compressed bytes an IDAT chunk holds: each chunk costs 12 bytes of
// length, type and CRC.
const uint16_t kIdatRoom = 1024;
// Room in front of the chunk's data for its length and type, and after it
// for its CRC, so that a chunk is one put.
const uint16_t kChunkHeadSize = 8;
const uint16_t kChunkCrcSize = 4;

struct PngScratch {
    // The last line of the previous band: what the band's first line is
    // matched against.
    uint8_t line_above[pc98::kScreenWidth];
    uint8_t chunk[kChunkHeadSize + kIdatRoom + kChunkCrcSize];
    // The Adler-32 of the lines so far, filter bytes included.
    uint32_t adler;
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
COMPILE_ASSERT(sizeof(PngScratch) <= 4096, the_png_scratch_fits_its_budget);

extern PngScratch png_scratch;
