// The screen as a capture sees it: the font cells of its text, the text
// screen, read where it is (kept aside only when a message at interrupt time
// would change it), and what the display shows besides.
#pragma once

#include "platform/compile_assert.h"
#include "platform/far.h"
#include "platform/pc98.h"

#include <stdint.h>

// Single-byte height, single-byte width, double-byte height, double-byte width.
struct FontCellInfo {
    uint8_t single_height;
    uint8_t single_width;
    uint8_t double_height;
    uint8_t double_width;
};
COMPILE_ASSERT(sizeof(FontCellInfo) == 4, font_cell_info_is_four_bytes_in_this_order);

// The text screen as a capture reads it, where it is: the codes of cell
// offset k (two bytes a cell, row after row), and its attribute (the first
// byte of the pair).
inline FarPtr text_screen_codes(uint16_t k)
{
    return FarPtr::at(pc98::kTextVramSegment, k);
}
inline FarPtr text_screen_attributes(uint16_t k)
{
    return FarPtr::at(pc98::kTextVramSegment, static_cast<uint16_t>(pc98::kTextAttributeOffset + k));
}

// The part of each text plane that a screen of 30 rows uses (25 rows use
// 4000 bytes).
const uint16_t kTextPlaneBytes = pc98::kTallScreenRows * pc98::kScreenColumns * 2;

// A capture reads the text screen itself, so inside the hotkey handler a
// message (a file that cannot be written) would change what the user sees.
// The handler arms the keeper before each capture; the first message of
// that capture then first copies both text planes (kTextPlaneBytes each)
// into the room it is given, the capture's scratch room, which the capture,
// ending with that message, no longer needs (the line tables that lay there
// are gone: the capture that prints the message says so in
// CaptureContext::line_tables), and the handler puts them back after the
// capture. In -now mode nothing arms it: the message stays, as it should.
void arm_text_screen_keeper();
// Copies the screen into room (2 * kTextPlaneBytes) if armed and not yet
// copied for this capture.
void keep_text_screen_for_message(uint8_t* room);
// Puts the copy back if one was made, and disarms.
void put_kept_text_screen_back();

// What the display shows besides the layers' memory, as the BIOS notes it in
// its work area: the display's own registers cannot be read back, so what a
// program sets behind the BIOS's back is not seen. graphics_shown: the
// graphics display is on. A 200-line graphics area shows graphics_lines =
// 200 VRAM lines from graphics_first_line (0 or 200), each on an even screen
// line, the odd lines black; otherwise 400 lines from 0. simple_graphics:
// attribute bit 4 shows 2 x 4 blocks instead of the vertical line.
// height: the screen's lines, pc98::kTallScreenHeight where 0000:0597
// records the 31 kHz screen (area code 11), else pc98::kScreenHeight. Only
// the BIOS's record is read: a program that set the GDCs for 480 lines at
// their ports is seen as 400 lines.
struct DisplayState {
    bool graphics_shown;
    uint16_t graphics_lines;
    uint16_t graphics_first_line;
    bool simple_graphics;
    uint16_t height;
};
// Reads the work area (0000:053C, 054C, 0597); no DOS or BIOS call.
DisplayState read_display_state();
