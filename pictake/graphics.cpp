#include "pictake/graphics.h"

#include "platform/memory.h"
#include "platform/pc98.h"

const GraphicsIndexTable graphics_index_table
    = { { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F } };

bool fourth_plane_answers(uint16_t height)
{
    uint16_t bytes = pc98::kPlaneWindowBytes;
    if (height == pc98::kScreenHeight) {
        bytes = pc98::kScreenColumns * pc98::kScreenHeight;
    }
    return !far_all_equal(FarPtr::at(pc98::kFourthPlaneSegment, 0), 0xFF, bytes);
}

namespace {

// The kScreenColumns bytes of plane line y at out: the display's addresses
// wrap at the window's end.
void copy_plane_line(uint8_t* out, uint16_t segment, uint16_t y)
{
    const uint16_t kBytes = pc98::kScreenColumns;
    uint16_t offset = static_cast<uint16_t>((y * kBytes) % pc98::kPlaneWindowBytes);
    uint16_t before_end = static_cast<uint16_t>(pc98::kPlaneWindowBytes - offset);
    uint16_t first = before_end < kBytes ? before_end : kBytes;
    far_to_near(out, FarPtr::at(segment, offset), first);
    if (first != kBytes) {
        far_to_near(out + first, FarPtr::at(segment, 0), static_cast<uint16_t>(kBytes - first));
    }
}

}

void load_plane_line(PlaneLineBuffers& lines, uint16_t y, bool fourth_plane)
{
    copy_plane_line(lines.blue, pc98::kBluePlaneSegment, y);
    copy_plane_line(lines.red, pc98::kRedPlaneSegment, y);
    copy_plane_line(lines.green, pc98::kGreenPlaneSegment, y);
    if (fourth_plane) {
        copy_plane_line(lines.fourth, pc98::kFourthPlaneSegment, y);
    }
}
