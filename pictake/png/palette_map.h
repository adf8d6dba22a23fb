// The PNG file's palette: only the colour table entries a picture's lines
// can hold (the sixteen graphics colours 16 to 31, then the text colours
// 0 and 249 to 255), in that order, so that the file needs 24 palette
// entries instead of 256.
#pragma once

#include <stdint.h>

const uint16_t kPngPaletteEntries = 24;
// The colour table index of each palette entry.
extern const uint8_t png_palette_sources[kPngPaletteEntries];
// The palette entry of each colour table index; an index that no source
// makes shows as entry 16 (black, the colour table's entry 0).
extern const uint8_t png_entry_of[256];
