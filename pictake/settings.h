// The settings of one pictake run, filled from the command line and read by
// the capture code and the hotkey handler.
#pragma once

#include <stdint.h>

// Up to seven PC-98 key codes followed by the terminator 0xFF.
constexpr uint8_t kHotkeyEnd = 0xFF;
constexpr uint16_t kHotkeyListSize = 8;
constexpr uint16_t kMaxHotkeys = kHotkeyListSize - 1;
struct HotkeyList {
    uint8_t codes[kHotkeyListSize];
};
static_assert(sizeof(HotkeyList) == 8, "a hotkey list is eight bytes");

constexpr uint16_t kBaseNameSize = 80;

// Flags are 16-bit words, 1 for on and 0 for off.
struct CaptureSettings {
    uint16_t resident;
    char base_name[kBaseNameSize];
    HotkeyList hotkeys;
    uint16_t interrupt_number;
    uint16_t text_layer;
    uint16_t graphics_layer;
    uint16_t resident_palette;
    int16_t read_plane; // -1 for none; stored and checked, not used by the capture
    uint16_t rle; // 1: the picture BI_RLE8-encoded (-rle)
};

extern CaptureSettings capture_settings;
