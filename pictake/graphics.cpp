#include "pictake/graphics.h"

#include "platform/memory.h"
#include "platform/pc98.h"

const GraphicsIndexTable graphics_index_table
    = { { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F } };

bool fourth_plane_answers()
{
    const uint16_t kPlaneBytes = kPlaneBytesPerLine * 400;
    return !far_all_equal(FarPtr::at(pc98::kFourthPlaneSegment, 0), 0xFF, kPlaneBytes);
}

void load_plane_line(uint16_t y, bool fourth_plane)
{
    uint16_t offset = static_cast<uint16_t>(y * kPlaneBytesPerLine);
    far_to_near(
        capture_buffers.plane_lines.blue, FarPtr::at(pc98::kBluePlaneSegment, offset), kPlaneBytesPerLine);
    far_to_near(
        capture_buffers.plane_lines.red, FarPtr::at(pc98::kRedPlaneSegment, offset), kPlaneBytesPerLine);
    far_to_near(
        capture_buffers.plane_lines.green, FarPtr::at(pc98::kGreenPlaneSegment, offset), kPlaneBytesPerLine);
    if (fourth_plane) {
        far_to_near(capture_buffers.plane_lines.fourth, FarPtr::at(pc98::kFourthPlaneSegment, offset),
            kPlaneBytesPerLine);
    }
}

EightPixels graphics_pixels(uint16_t k, bool fourth_plane)
{
    uint8_t blue = capture_buffers.plane_lines.blue[k];
    uint8_t red = capture_buffers.plane_lines.red[k];
    uint8_t green = capture_buffers.plane_lines.green[k];
    // Eight colours: the fourth table read with the blue byte.
    uint8_t fourth = blue;
    if (fourth_plane) {
        fourth = capture_buffers.plane_lines.fourth[k];
    } else {
        blue = 0;
    }
    const uint16_t* b = capture_buffers.tables.plane[0][blue];
    const uint16_t* r = capture_buffers.tables.plane[1][red];
    const uint16_t* g = capture_buffers.tables.plane[2][green];
    const uint16_t* f = capture_buffers.tables.plane[3][fourth];
    EightPixels pixels;
    pixels.left = static_cast<uint32_t>(static_cast<uint16_t>(b[1] | r[1] | g[1] | f[1])) << 16
        | static_cast<uint16_t>(b[0] | r[0] | g[0] | f[0]);
    pixels.right = static_cast<uint32_t>(static_cast<uint16_t>(b[3] | r[3] | g[3] | f[3])) << 16
        | static_cast<uint16_t>(b[2] | r[2] | g[2] | f[2]);
    return pixels;
}
