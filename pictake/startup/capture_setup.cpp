#include "pictake/startup/capture_setup.h"

#include "pictake/entry/session.h"
#include "platform/memblocks.h"
#include "platform/memory.h"
#include "platform/pc98.h"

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
    uint16_t paragraphs = static_cast<uint16_t>((bytes + 15) / 16);
    uint16_t segment = 0;
    if (dos_allocate(paragraphs, &segment) != 0) {
        return FarPtr::at(0, 0);
    }
    return FarPtr::at(segment, 0);
}

void set_up_capture(CaptureContext& context)
{
    fill_font_cell_info(&context.font_cells);
    context.rows = static_cast<uint16_t>(text_screen_rows());
}
