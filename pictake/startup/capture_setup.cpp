/*
 * Derives the picture's dimensions from the text screen's row count and takes the two DOS blocks
 * for the band and the text snapshot. The row count picks the font cells, the cells give the
 * geometry, and the geometry gives the band block's size, so set_up_capture keeps that order. Its
 * results go into the caller's context, which holds both blocks on success and neither after a
 * refusal.
 */
#include "pictake/startup/capture_setup.h"

#include "pictake/console_text.h"
#include "pictake/entry/session.h"
#include "platform/memblocks.h"
#include "platform/memory.h"
#include "platform/pc98.h"

namespace {

// "<what>(<size> byte)を確保できませんでした." for a block DOS refused.
void print_block_refused(const char* what, uint16_t size)
{
    // what ends with an opening parenthesis, which the last piece closes.
    put_console_text(what);
    put_console_number(size);
    put_console_text(" byte)を確保できませんでした.\r\n");
}

// The picture's geometry for a screen of rows text rows in those cells.
ScreenGeometry screen_geometry_for(uint16_t rows, const FontCellInfo& cells)
{
    ScreenGeometry geometry;
    geometry.columns = 80;
    geometry.rows = rows;
    geometry.width = static_cast<uint16_t>(cells.single_width * geometry.columns);
    // 16 * 25 and 20 * 20 both give 400 lines.
    geometry.height = static_cast<uint16_t>(cells.single_height * geometry.rows);
    // One byte a pixel: 640 stays 640, while 642 would become 644.
    geometry.stride = static_cast<uint16_t>((geometry.width + 3) & ~3u);
    geometry.band_size = static_cast<uint16_t>(cells.single_height * geometry.stride);
    return geometry;
}

}

int16_t text_screen_rows()
{
    uint8_t flags = far_read8(FarPtr::at(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset));
    return (flags & pc98::kTwentyLinesBit) != 0 ? 20 : 25;
}

void fill_font_cell_info(FontCellInfo* info)
{
    uint8_t height = text_screen_rows() == 20 ? 20 : 16;
    info->single_height = height;
    info->single_width = 8;
    info->double_height = height;
    info->double_width = 16;
}

FarPtr alloc_dos_block(uint32_t bytes)
{
    // Rounded up, so that a partial paragraph still counts: 8000 bytes take 500, 8001 take 501.
    // The cast holds up to 1048560 bytes.
    uint16_t paragraphs = static_cast<uint16_t>((bytes + 15) / 16);
    uint16_t segment = 0;
    if (dos_allocate(paragraphs, &segment) != 0) {
        return FarPtr::at(0, 0);
    }
    return FarPtr::at(segment, 0);
}

bool set_up_capture(CaptureContext& context)
{
    fill_font_cell_info(&context.font_cells);
    context.geometry = screen_geometry_for(static_cast<uint16_t>(text_screen_rows()), context.font_cells);
    const ScreenGeometry& geometry = context.geometry;

    context.band_buffer = alloc_dos_block(geometry.band_size);
    if (far_is_null(context.band_buffer)) {
        print_block_refused("イメージ展開バッファ(", geometry.band_size);
        return false;
    }
    context.text_snapshot = alloc_dos_block(kTextSnapshotSize);
    if (far_is_null(context.text_snapshot)) {
        print_block_refused("画面コピーバッファ(", kTextSnapshotSize);
        // The first block goes back too, and its pointer is cleared so that it no longer names
        // freed memory.
        free_dos_block(context.band_buffer);
        context.band_buffer = FarPtr::at(0, 0);
        return false;
    }

    return true;
}
