// The screen as a capture sees it: its geometry, the font cells of its
// text, and the text snapshot, a copy of the text screen kept while the
// picture is written.
#pragma once

#include "platform/compile_assert.h"
#include "platform/far.h"

#include <stdint.h>

struct ScreenGeometry {
    uint16_t columns; // 80
    uint16_t rows; // 25 or 20
    uint16_t width; // 640
    uint16_t height; // 400
    uint16_t stride; // width rounded up to 4 bytes
    uint16_t band_size; // stride * single-byte cell height
};

// Single-byte height, single-byte width, double-byte height, double-byte width.
struct FontCellInfo {
    uint8_t single_height;
    uint8_t single_width;
    uint8_t double_height;
    uint8_t double_width;
};
COMPILE_ASSERT(sizeof(FontCellInfo) == 4, font_cell_info_is_four_bytes_in_this_order);

// The text snapshot: the first 4000 bytes of the character plane, then the
// first 4000 of the attribute plane, two bytes a cell each.
const uint16_t kTextPlaneBytes = 4000;
const uint16_t kTextSnapshotSize = 8000;

// Copies the text screen's character and attribute planes into the
// snapshot (a block of kTextSnapshotSize bytes), or the snapshot back to the
// screen.
void copy_text_planes(FarPtr snapshot, bool to_screen);
inline void copy_screen_to_snapshot(FarPtr snapshot)
{
    copy_text_planes(snapshot, false);
}
inline void copy_snapshot_to_screen(FarPtr snapshot)
{
    copy_text_planes(snapshot, true);
}

// What the display shows besides the layers' memory, as the BIOS notes it in
// its work area: the display's own registers cannot be read back, so what a
// program sets behind the BIOS's back is not seen. graphics_shown: the
// graphics display is on. A 200-line graphics area shows graphics_lines =
// 200 VRAM lines from graphics_first_line (0 or 200), each on an even screen
// line, the odd lines black; otherwise 400 lines from 0. simple_graphics:
// attribute bit 4 shows 2 x 4 blocks instead of the vertical line.
struct DisplayState {
    bool graphics_shown;
    uint16_t graphics_lines;
    uint16_t graphics_first_line;
    bool simple_graphics;
};
// Reads the work area (0000:053C, 054C, 0597); no DOS or BIOS call.
DisplayState read_display_state();
