/*
 * Turns the BIOS's record of the text mode into the row count and font cell sizes that a capture
 * then reads from its context.
 */
#include "pictake/startup/capture_setup.h"

#include "pictake/startup/memory_layout.h"

#include "platform/memory.h"
#include "platform/pc98.h"

int16_t text_screen_rows()
{
    uint8_t flags = far_read8(FarPtr::at(pc98::kWorkAreaSegment, pc98::kTextLinesFlagOffset));
    return (flags & pc98::kTwentyLinesBit) != 0 ? 20 : 25;
}

void fill_font_cell_info(FontCellInfo* info)
{
    // Both modes fill 400 lines: 20 rows of 20, or 25 rows of 16.
    uint8_t height = text_screen_rows() == 20 ? 20 : 16;
    info->single_height = height;
    info->single_width = 8;
    info->double_height = height;
    info->double_width = 16;
}

void set_up_capture(CaptureContext& context)
{
    context.packed_part = packed_part_wanted();
    fill_font_cell_info(&context.font_cells);
    // Only 20 or 25 comes back, so the cast to unsigned loses nothing.
    context.rows = static_cast<uint16_t>(text_screen_rows());
}
