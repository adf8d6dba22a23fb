// The BMP file: its headers and the default colour table. Every file is
// 8 bits a pixel with a 256-entry colour table, the bottom line first.
#pragma once

#include "platform/compile_assert.h"

#include <stddef.h>
#include <stdint.h>

// The layouts as they are on disk. Both builds are for little-endian x86 (the
// DOS program and the host tests), so the fields are stored as they stand.
#pragma pack(push, 1)
struct BmpFileHeader {
    uint8_t type[2]; // "BM"
    uint32_t file_size;
    uint16_t reserved[2];
    uint32_t pixel_offset; // from the start of the file
};
struct BmpInfoHeader {
    uint32_t header_size; // 40
    uint32_t width;
    uint32_t height; // positive: the bottom line first
    uint16_t planes; // 1
    uint16_t bits_per_pixel;
    uint32_t compression; // 0: none
    uint32_t image_size;
    uint32_t x_pixels_per_metre;
    uint32_t y_pixels_per_metre;
    uint32_t colours_used;
    uint32_t colours_important;
};
const uint16_t kColourTableSize = 1024; // 256 entries of blue, green, red, 0
struct BmpHeader {
    BmpFileHeader file;
    BmpInfoHeader info;
    uint8_t colour_table[kColourTableSize];
};
#pragma pack(pop)

const uint16_t kBmpHeaderSize = 1078;
const uint16_t kColourTableOffset = 54;
COMPILE_ASSERT(sizeof(BmpFileHeader) == 14, bmp_file_header_is_14_bytes);
COMPILE_ASSERT(sizeof(BmpInfoHeader) == 40, bmp_info_header_is_40_bytes);
COMPILE_ASSERT(sizeof(BmpHeader) == kBmpHeaderSize, bmp_header_is_1078_bytes);
COMPILE_ASSERT(offsetof(BmpHeader, file) + offsetof(BmpFileHeader, file_size) == 2, file_size_at_2);
COMPILE_ASSERT(offsetof(BmpHeader, file) + offsetof(BmpFileHeader, pixel_offset) == 10, pixel_offset_at_10);
COMPILE_ASSERT(offsetof(BmpHeader, info) == 14, info_header_at_14);
COMPILE_ASSERT(offsetof(BmpHeader, info) + offsetof(BmpInfoHeader, width) == 18, width_at_18);
COMPILE_ASSERT(
    offsetof(BmpHeader, info) + offsetof(BmpInfoHeader, bits_per_pixel) == 28, bits_per_pixel_at_28);
COMPILE_ASSERT(offsetof(BmpHeader, info) + offsetof(BmpInfoHeader, image_size) == 34, image_size_at_34);
COMPILE_ASSERT(offsetof(BmpHeader, info) + offsetof(BmpInfoHeader, colours_used) == 46, colours_used_at_46);
COMPILE_ASSERT(
    offsetof(BmpHeader, info) + offsetof(BmpInfoHeader, colours_important) == 50, colours_important_at_50);
COMPILE_ASSERT(offsetof(BmpHeader, colour_table) == kColourTableOffset, colour_table_at_54);

// Writes the default colour table to table (kColourTableSize bytes): the
// entries that are not black from a short list, all others 0.
void write_default_colour_table(uint8_t* table);
// Builds the file header and information header (the first
// kColourTableOffset bytes) of the screen's picture, height lines of 640
// pixels: compression as the information header has it (0: none) and the
// picture's image_size bytes; both sizes 0 when image_size is (not known
// yet).
void build_bmp_headers(BmpHeader* header, uint16_t compression, uint32_t image_size, uint16_t height);
