#include "pictake/graphics.h"

#include "platform/memory.h"
#include "platform/pc98.h"

const GraphicsIndexTable graphics_index_table
    = { { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F } };

void prepare_byte_spreads()
{
    // The spreads of the 16 nibbles, four pixels each; a byte's spread is
    // that of its high nibble, then that of its low nibble.
    uint32_t nibbles[16];
    for (uint16_t n = 0; n < 16; ++n) {
        nibbles[n] = 0;
        for (uint16_t j = 0; j < 4; ++j) {
            nibbles[n] |= static_cast<uint32_t>((n >> (3 - j)) & 1) << (8 * j);
        }
    }
    for (uint16_t v = 0; v < 256; ++v) {
        EightPixels spread = { nibbles[v >> 4], nibbles[v & 15] };
        capture_buffers.plane_byte_spreads.of[v] = spread;
        capture_buffers.byte_masks.of[v].left = spread.left * 0xFF;
        capture_buffers.byte_masks.of[v].right = spread.right * 0xFF;
    }
}

void put_band_pixel(FarPtr line, uint16_t x, uint8_t value)
{
    put_band_pixels(line, x, &value, 1);
}

void put_band_pixels(FarPtr line, uint16_t x, const uint8_t* pixels, uint16_t count)
{
    near_to_far(far_add(line, x), pixels, count);
}

bool fourth_plane_answers()
{
    const uint16_t kPlaneBytes = kPlaneBytesPerLine * 400;
    return far_span(FarPtr::at(pc98::kFourthPlaneSegment, 0), 0xFF, kPlaneBytes) != kPlaneBytes;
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
