#include "pictake/screen.h"

#include "platform/memory.h"

namespace {

bool keeper_armed;
// The copy's room while a copy is kept, else null.
uint8_t* kept_screen;

// Both text planes into the kept copy, or the copy back onto the screen.
void copy_kept_screen(bool back)
{
    for (uint16_t plane = 0; plane < 2; ++plane) {
        uint8_t* kept = kept_screen + plane * kTextPlaneBytes;
        FarPtr vram = plane == 0 ? text_screen_codes(0) : text_screen_attributes(0);
        if (back) {
            near_to_far(vram, kept, kTextPlaneBytes);
        } else {
            far_to_near(kept, vram, kTextPlaneBytes);
        }
    }
}

}

void arm_text_screen_keeper()
{
    keeper_armed = true;
    kept_screen = 0;
}

void keep_text_screen_for_message(uint8_t* room)
{
    if (!keeper_armed || kept_screen != 0) {
        return;
    }
    kept_screen = room;
    copy_kept_screen(false);
}

void put_kept_text_screen_back()
{
    if (kept_screen != 0) {
        copy_kept_screen(true);
    }
    keeper_armed = false;
    kept_screen = 0;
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
    // line 200 and from line 0, 11 the 480-line screen.
    uint8_t area = work_area_byte(pc98::kGraphicsAreaOffset);
    const uint8_t kTall = pc98::kGraphicsAreaKeptBit | pc98::kTallScreenArea;
    display.height = pc98::kScreenHeight;
    if ((area & kTall) == kTall) {
        display.height = pc98::kTallScreenHeight;
    }
    if ((area & (pc98::kGraphicsAreaKeptBit | 0x02)) == pc98::kGraphicsAreaKeptBit) {
        display.graphics_lines = 200;
        display.graphics_first_line = (area & 0x01) != 0 ? 0 : 200;
    }
    display.simple_graphics = (work_area_byte(pc98::kTextLinesFlagOffset) & pc98::kSimpleGraphicsBit) != 0;
    return display;
}
