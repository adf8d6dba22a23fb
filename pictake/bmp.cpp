#include "pictake/bmp.h"

#include "platform/pc98.h"
#include "runtime/string.h"

namespace {

// The entries that are not black, in runs of neighbouring entries: each
// run's first entry and count, then blue, green and red of every entry of
// the runs in order. 16 to 31 are the graphics colours, which the palette
// sources may replace; 0, 7 and 249 to 255 are the text colours.
struct ColourRun {
    uint8_t first;
    uint8_t count;
};
const ColourRun kColourRuns[] = { { 1, 9 }, { 17, 15 }, { 246, 10 } };
const uint8_t kColourComponents[] = {
    0x00, 0x00, 0x80, // 1
    0x00, 0x80, 0x00, // 2
    0x00, 0x80, 0x80, // 3
    0x80, 0x00, 0x00, // 4
    0x80, 0x00, 0x80, // 5
    0x80, 0x80, 0x00, // 6
    0xC0, 0xC0, 0xC0, // 7
    0xC0, 0xDC, 0xC0, // 8
    0xF0, 0xC8, 0xA4, // 9
    0x80, 0x00, 0x00, // 17
    0x00, 0x00, 0x80, // 18
    0x80, 0x00, 0x80, // 19
    0x00, 0x80, 0x00, // 20
    0x80, 0x80, 0x00, // 21
    0x00, 0x80, 0x80, // 22
    0x80, 0x80, 0x80, // 23
    0xC0, 0xC0, 0xC0, // 24
    0xF0, 0x00, 0x00, // 25
    0x00, 0x00, 0xF0, // 26
    0xF0, 0x00, 0xF0, // 27
    0x00, 0xF0, 0x00, // 28
    0xF0, 0xF0, 0x00, // 29
    0x00, 0xF0, 0xF0, // 30
    0xF0, 0xF0, 0xF0, // 31
    0xF0, 0xFB, 0xFF, // 246
    0xA4, 0xA0, 0xA0, // 247
    0x80, 0x80, 0x80, // 248
    0x00, 0x00, 0xFF, // 249
    0x00, 0xFF, 0x00, // 250
    0x00, 0xFF, 0xFF, // 251
    0xFF, 0x00, 0x00, // 252
    0xFF, 0x00, 0xFF, // 253
    0xFF, 0xFF, 0x00, // 254
    0xFF, 0xFF, 0xFF, // 255
};

}

void write_default_colour_table(uint8_t* table)
{
    rt::memset(table, 0, kColourTableSize);
    const uint8_t* components = kColourComponents;
    for (const ColourRun* run = kColourRuns;
         run != kColourRuns + sizeof(kColourRuns) / sizeof(kColourRuns[0]); ++run) {
        uint8_t* at = table + run->first * 4;
        for (uint16_t n = run->count; n != 0; --n, at += 4, components += 3) {
            at[0] = components[0];
            at[1] = components[1];
            at[2] = components[2];
        }
    }
}

namespace {

// The headers as every file starts them: the fields that vary are set over
// this copy (a copy is shorter than storing each field).
struct BmpHeaders {
    BmpFileHeader file;
    BmpInfoHeader info;
};
COMPILE_ASSERT(sizeof(BmpHeaders) == kColourTableOffset, the_headers_come_before_the_colour_table);
// 42 colours important: what every file of this program has carried.
const BmpHeaders kHeaders = { { { 'B', 'M' }, 0, { 0, 0 }, kBmpHeaderSize },
    { sizeof(BmpInfoHeader), pc98::kScreenWidth, pc98::kScreenHeight, 1, 8, 0, 0, 0, 0, 256, 42 } };

}

void build_bmp_headers(BmpHeader* header, uint16_t compression, uint32_t image_size, uint16_t height)
{
    rt::memcpy(header, &kHeaders, kColourTableOffset);
    header->info.height = height;
    if (image_size != 0) {
        header->file.file_size = image_size + kBmpHeaderSize;
    }
    header->info.compression = compression;
    header->info.image_size = image_size;
}
