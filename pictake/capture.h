// The capture driver and the BMP writer.
#pragma once

#include "platform/compile_assert.h"

#include "platform/far.h"

#include <stdint.h>

struct ScreenGeometry {
    uint16_t columns;     // 80
    uint16_t rows;        // 25 or 20
    uint16_t width;       // 640
    uint16_t height;      // 400
    uint16_t stride;      // width rounded up to 4 bytes
    uint16_t band_size;   // stride * single-byte cell height
};

// Single-byte height, single-byte width, double-byte height, double-byte width.
struct FontCellInfo {
    uint8_t single_height;
    uint8_t single_width;
    uint8_t double_height;
    uint8_t double_width;
};
COMPILE_ASSERT(sizeof(FontCellInfo) == 4, font_cell_info_is_four_bytes_in_this_order);

extern ScreenGeometry screen_geometry;
extern FontCellInfo font_cell_info;

// The two DOS blocks of a capture run (null while not held).
extern FarPtr band_buffer;   // band_size bytes, one text row of pixels, bottom line first
extern FarPtr text_snapshot; // 4000 bytes of character plane, then 4000 of attribute plane
const uint16_t kTextPlaneBytes = 4000;
const uint16_t kTextSnapshotSize = 8000;
const uint16_t kTextVramSegment = 0xA000;
const uint16_t kTextAttributeOffset = 0x2000;

// The running number of the next file, 0 to 99 between saves. Signed 16-bit:
// next_capture_name lets it reach 100 before it wraps it.
extern int16_t file_counter;

const uint16_t kFileNameSize = 80;
const uint16_t kBmpHeaderSize = 1078;
const uint16_t kColourTableOffset = 54;
const uint16_t kColourTableSize = 1024; // 256 entries of blue, green, red, 0
// Writes the default colour table to table (kColourTableSize bytes): the
// entries that are not black from a short list, all others 0.
void write_default_colour_table(uint8_t* table);

// 1 when the run succeeded, 0 when not.
int16_t run_capture();
// Writes one BMP file from the snapshot and the graphics screen; 1 when the
// file was created and every write succeeded.
int16_t save_screen();
// Builds the next free name into buffer (kFileNameSize bytes). Answers 0
// when the name left there is still taken (every name was tried), else 1.
int16_t next_capture_name(char* buffer);
// Builds the file header, information header and colour table.
void build_bmp_header(uint8_t* header);
// Writes the 1078 header bytes to the open file; 1 when written.
int16_t write_bmp_header(uint16_t handle);
// 20 when the BIOS work area says 20-line text (bit 0 of 0000:053C), else 25.
int16_t text_screen_rows();
int16_t fill_font_cell_info(FontCellInfo* info);
// A DOS block of at least bytes bytes, or null.
FarPtr alloc_dos_block(uint32_t bytes);
void free_dos_block(FarPtr block);
