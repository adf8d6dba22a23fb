#include "pictake/screen.h"

#include "platform/memory.h"
#include "platform/pc98.h"

void copy_text_planes(FarPtr snapshot, bool to_screen)
{
    for (uint16_t plane = 0; plane < 2; ++plane) {
        FarPtr saved = far_add(snapshot, plane == 0 ? 0 : kTextPlaneBytes);
        FarPtr vram = FarPtr::at(pc98::kTextVramSegment, plane == 0 ? 0 : pc98::kTextAttributeOffset);
        if (to_screen) {
            far_copy(vram, saved, kTextPlaneBytes);
        } else {
            far_copy(saved, vram, kTextPlaneBytes);
        }
    }
}

namespace {

uint8_t work_area_byte(uint16_t offset)
{
    return far_read8(FarPtr::at(pc98::kWorkAreaSegment, offset));
}

}

DisplayState read_display_state()
{
    DisplayState display;
    display.graphics_shown = (work_area_byte(pc98::kGraphicsShownOffset) & pc98::kGraphicsShownBit) != 0;
    display.graphics_lines = 400;
    display.graphics_first_line = 0;
    // Area codes 00 and 01 (bit 1 clear) are the 200-line areas from VRAM
    // line 200 and from line 0.
    uint8_t area = work_area_byte(pc98::kGraphicsAreaOffset);
    if ((area & (pc98::kGraphicsAreaKeptBit | 0x02)) == pc98::kGraphicsAreaKeptBit) {
        display.graphics_lines = 200;
        display.graphics_first_line = (area & 0x01) != 0 ? 0 : 200;
    }
    display.simple_graphics = (work_area_byte(pc98::kTextLinesFlagOffset) & pc98::kSimpleGraphicsBit) != 0;
    return display;
}
