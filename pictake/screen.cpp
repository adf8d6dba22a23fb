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

// The first VRAM line of the 200-line areas 00 and 01.
const uint16_t kAreaFirstLine[2] = { 200, 0 };

}

DisplayState read_display_state()
{
    DisplayState display;
    display.graphics_shown = (work_area_byte(pc98::kGraphicsShownOffset) & pc98::kGraphicsShownBit) != 0;
    display.graphics_lines = 400;
    display.graphics_first_line = 0;
    uint8_t area = work_area_byte(pc98::kGraphicsAreaOffset);
    uint8_t code = static_cast<uint8_t>(area & pc98::kGraphicsAreaMask);
    if ((area & pc98::kGraphicsAreaKeptBit) != 0 && code < 2) {
        display.graphics_lines = 200;
        display.graphics_first_line = kAreaFirstLine[code];
    }
    display.simple_graphics = (work_area_byte(pc98::kTextLinesFlagOffset) & pc98::kSimpleGraphicsBit) != 0;
    return display;
}
