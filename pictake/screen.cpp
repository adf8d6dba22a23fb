#include "pictake/screen.h"

#include "pictake/scratch/buffers.h"
#include "platform/memory.h"

COMPILE_ASSERT(sizeof(CaptureBuffers) >= 2 * kTextPlaneBytes, the_scratch_room_holds_the_text_screen);

namespace {

bool keeper_armed;
bool screen_kept;

uint8_t* kept_screen()
{
    return reinterpret_cast<uint8_t*>(&capture_buffers);
}

// Both text planes into the kept copy, or the copy back onto the screen.
void copy_kept_screen(bool back)
{
    for (uint16_t plane = 0; plane < 2; ++plane) {
        uint8_t* kept = kept_screen() + plane * kTextPlaneBytes;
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
    screen_kept = false;
}

void keep_text_screen_for_message()
{
    if (!keeper_armed || screen_kept) {
        return;
    }
    copy_kept_screen(false);
    screen_kept = true;
}

void put_kept_text_screen_back()
{
    if (screen_kept) {
        copy_kept_screen(true);
    }
    keeper_armed = false;
    screen_kept = false;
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
