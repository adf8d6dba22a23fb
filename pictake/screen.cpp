#include "pictake/screen.h"

#include "pictake/band.h"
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
    far_to_near(kept_screen(), text_screen_codes(0), kTextPlaneBytes);
    far_to_near(kept_screen() + kTextPlaneBytes, text_screen_attributes(0), kTextPlaneBytes);
    // The copy lies over the line tables.
    forget_band_tables();
    screen_kept = true;
}

void put_kept_text_screen_back()
{
    if (screen_kept) {
        near_to_far(text_screen_codes(0), kept_screen(), kTextPlaneBytes);
        near_to_far(text_screen_attributes(0), kept_screen() + kTextPlaneBytes, kTextPlaneBytes);
    }
    keeper_armed = false;
    screen_kept = false;
}
