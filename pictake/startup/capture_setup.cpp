#include "pictake/startup/capture_setup.h"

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

bool packed_part_wanted()
{
    FarPtr features = FarPtr::at(pc98::kWorkAreaSegment, pc98::kGraphicsFeaturesOffset);
    FarPtr mode = FarPtr::at(pc98::kWorkAreaSegment, pc98::kPackedModeOffset);
    return (far_read8(features) & pc98::kExtendedGraphicsBit) != 0
        || (far_read8(mode) & pc98::kPackedModeBit) != 0;
}

void set_up_capture(CaptureContext& context)
{
    context.packed_part = packed_part_wanted();
    fill_font_cell_info(&context.font_cells);
    context.rows = static_cast<uint16_t>(text_screen_rows());
}
