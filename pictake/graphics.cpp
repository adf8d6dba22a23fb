#include "pictake/graphics.h"

#include "platform/memory.h"
#include "platform/pc98.h"

const GraphicsIndexTable graphics_index_table
    = { { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F } };

bool fourth_plane_answers()
{
    const uint16_t kPlaneBytes = pc98::kScreenColumns * pc98::kScreenHeight;
    return !far_all_equal(FarPtr::at(pc98::kFourthPlaneSegment, 0), 0xFF, kPlaneBytes);
}

void load_plane_line(PlaneLineBuffers& lines, uint16_t y, bool fourth_plane)
{
    const uint16_t kBytes = pc98::kScreenColumns;
    uint16_t offset = static_cast<uint16_t>(y * kBytes);
    far_to_near(lines.blue, FarPtr::at(pc98::kBluePlaneSegment, offset), kBytes);
    far_to_near(lines.red, FarPtr::at(pc98::kRedPlaneSegment, offset), kBytes);
    far_to_near(lines.green, FarPtr::at(pc98::kGreenPlaneSegment, offset), kBytes);
    if (fourth_plane) {
        far_to_near(lines.fourth, FarPtr::at(pc98::kFourthPlaneSegment, offset), kBytes);
    }
}
