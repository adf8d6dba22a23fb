#include "pictake/bmp.h"

#include "platform/pc98.h"
#include "runtime/string.h"

namespace {

struct ColourEntry {
    uint8_t index;
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};

// The entries that are not black. 16 to 31 are the graphics colours, which
// the palette sources may replace; 0, 7 and 249 to 255 are the text colours.
const ColourEntry kColourEntries[] = {
    { 1, 0x00, 0x00, 0x80 },
    { 2, 0x00, 0x80, 0x00 },
    { 3, 0x00, 0x80, 0x80 },
    { 4, 0x80, 0x00, 0x00 },
    { 5, 0x80, 0x00, 0x80 },
    { 6, 0x80, 0x80, 0x00 },
    { 7, 0xC0, 0xC0, 0xC0 },
    { 8, 0xC0, 0xDC, 0xC0 },
    { 9, 0xF0, 0xC8, 0xA4 },
    { 17, 0x80, 0x00, 0x00 },
    { 18, 0x00, 0x00, 0x80 },
    { 19, 0x80, 0x00, 0x80 },
    { 20, 0x00, 0x80, 0x00 },
    { 21, 0x80, 0x80, 0x00 },
    { 22, 0x00, 0x80, 0x80 },
    { 23, 0x80, 0x80, 0x80 },
    { 24, 0xC0, 0xC0, 0xC0 },
    { 25, 0xF0, 0x00, 0x00 },
    { 26, 0x00, 0x00, 0xF0 },
    { 27, 0xF0, 0x00, 0xF0 },
    { 28, 0x00, 0xF0, 0x00 },
    { 29, 0xF0, 0xF0, 0x00 },
    { 30, 0x00, 0xF0, 0xF0 },
    { 31, 0xF0, 0xF0, 0xF0 },
    { 246, 0xF0, 0xFB, 0xFF },
    { 247, 0xA4, 0xA0, 0xA0 },
    { 248, 0x80, 0x80, 0x80 },
    { 249, 0x00, 0x00, 0xFF },
    { 250, 0x00, 0xFF, 0x00 },
    { 251, 0x00, 0xFF, 0xFF },
    { 252, 0xFF, 0x00, 0x00 },
    { 253, 0xFF, 0x00, 0xFF },
    { 254, 0xFF, 0xFF, 0x00 },
    { 255, 0xFF, 0xFF, 0xFF },
};

}

void write_default_colour_table(uint8_t* table)
{
    rt::memset(table, 0, kColourTableSize);
    for (uint16_t i = 0; i < sizeof(kColourEntries) / sizeof(kColourEntries[0]); ++i) {
        const ColourEntry& entry = kColourEntries[i];
        uint8_t* at = table + entry.index * 4;
        at[0] = entry.blue;
        at[1] = entry.green;
        at[2] = entry.red;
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

void build_bmp_headers(BmpHeader* header, uint16_t compression, uint32_t image_size)
{
    rt::memcpy(header, &kHeaders, kColourTableOffset);
    if (image_size != 0) {
        header->file.file_size = image_size + kBmpHeaderSize;
    }
    header->info.compression = compression;
    header->info.image_size = image_size;
}
