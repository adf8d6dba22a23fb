#include "pictake/graphics.h"

#include "platform/memory.h"

PlaneLineBuffers plane_line_buffers;
ByteSpreads plane_byte_spreads;
ByteSpreads byte_masks;
EightPixels band_line_pixels[kPlaneBytesPerLine];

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
        plane_byte_spreads.of[v] = spread;
        byte_masks.of[v].left = spread.left * 0xFF;
        byte_masks.of[v].right = spread.right * 0xFF;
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

int16_t probe_fourth_plane()
{
    FarPtr probe = FarPtr::at(kFourthPlaneSegment, 0);
    uint8_t before = far_read8(probe);
    far_write8(probe, static_cast<uint8_t>(~before));
    if (far_read8(probe) == before) {
        return 0;
    }
    far_write8(probe, before);
    return 1;
}

void load_plane_line(uint16_t y, int16_t fourth_plane)
{
    uint16_t offset = static_cast<uint16_t>(y * kPlaneBytesPerLine);
    far_to_near(plane_line_buffers.blue, FarPtr::at(kBluePlaneSegment, offset), kPlaneBytesPerLine);
    far_to_near(plane_line_buffers.red, FarPtr::at(kRedPlaneSegment, offset), kPlaneBytesPerLine);
    far_to_near(plane_line_buffers.green, FarPtr::at(kGreenPlaneSegment, offset), kPlaneBytesPerLine);
    if (fourth_plane != 0) {
        far_to_near(plane_line_buffers.fourth, FarPtr::at(kFourthPlaneSegment, offset), kPlaneBytesPerLine);
    }
}
