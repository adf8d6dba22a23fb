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
