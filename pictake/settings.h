// The settings of one pictake run, filled from the command line and read by
// the capture code and the hotkey handler.
#pragma once

#include "platform/compile_assert.h"

#include <stdint.h>

// Up to seven PC-98 key codes followed by the terminator 0xFF.
const uint8_t kHotkeyEnd = 0xFF;
const uint16_t kHotkeyListSize = 8;
const uint16_t kMaxHotkeys = kHotkeyListSize - 1;
struct HotkeyList {
    uint8_t codes[kHotkeyListSize];
};
COMPILE_ASSERT(sizeof(HotkeyList) == 8, hotkey_list_is_eight_bytes);

const uint16_t kBaseNameSize = 80;

struct CaptureSettings {
    bool resident; // false with -now
    char base_name[kBaseNameSize];
    HotkeyList hotkeys;
    uint16_t interrupt_number;
    bool text_layer;
    bool graphics_layer;
    bool resident_palette;
    int16_t read_plane; // -1 for none; stored and checked, not used by the capture
    bool rle; // the picture BI_RLE8-encoded (-rle)
    bool png; // a PNG file instead of the BMP (-png; never with -rle)
    bool game; // -game: INT 09h, 18h and 28h hooked (interrupt_number unused)
};
