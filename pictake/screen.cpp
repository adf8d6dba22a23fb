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
