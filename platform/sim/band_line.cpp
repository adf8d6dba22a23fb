// The simulation's line loop: the same work as the DOS backend's 386 loop,
// in plain C++ over the simulated video memory, from the same tables.
#include "platform/band_line.h"

#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/sim/band_line.h"

bool sim_band_line_enabled = false;

bool line_loop_available()
{
    return sim_band_line_enabled;
}

namespace {

void build_one_line(const BandLine& line, uint8_t* out, uint16_t y, uint16_t e)
{
    const uint16_t kSegments[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment, pc98::kGreenPlaneSegment,
        pc98::kFourthPlaneSegment };
    const BandLineTables& t = *line.tables;
    uint16_t offset = static_cast<uint16_t>(y * pc98::kScreenColumns);
    for (uint16_t k = 0; k < pc98::kScreenColumns; ++k) {
        uint32_t pixels[2] = { 0, 0 };
        if (line.planes != 0) {
            uint8_t bytes[4];
            for (uint16_t p = 0; p < 3; ++p) {
                bytes[p] = far_read8(FarPtr::at(kSegments[p], static_cast<uint16_t>(offset + k)));
            }
            // Eight colours: the fourth table read with the blue byte, blue's
            // own left out.
            bytes[3] = bytes[0];
            if (line.planes == 4) {
                bytes[3] = far_read8(FarPtr::at(kSegments[3], static_cast<uint16_t>(offset + k)));
            } else {
                bytes[0] = 0;
            }
            for (uint16_t half = 0; half < 2; ++half) {
                for (uint16_t p = 0; p < 4; ++p) {
                    const uint16_t* words = t.plane[p][bytes[p]];
                    pixels[half] |= static_cast<uint32_t>(words[2 * half + 1]) << 16 | words[2 * half];
                }
            }
        }
        if (line.cells != 0) {
            uint8_t bits = line.cells[k][e];
            uint32_t colour = t.colours[k];
            for (uint16_t half = 0; half < 2; ++half) {
                // Alone: the colour index times the blue table's 0 or 1 a
                // pixel; over graphics: kept where keep is FFh.
                const uint16_t* blue = t.plane[0][bits];
                uint32_t spread = static_cast<uint32_t>(blue[2 * half + 1]) << 16 | blue[2 * half];
                pixels[half] = line.planes == 0 ? (colour & 0xFF) * spread
                                                : ((pixels[half] ^ colour) & t.keep[bits][half]) ^ colour;
            }
        }
        for (uint16_t half = 0; half < 2; ++half) {
            for (uint16_t j = 0; j < 4; ++j) {
                out[8 * k + 4 * half + j] = static_cast<uint8_t>(pixels[half] >> (8 * j));
            }
        }
    }
}

}

void run_line_loop(BandLine& line)
{
    for (uint16_t i = 0; i < line.count; ++i) {
        build_one_line(line, line.out + i * pc98::kScreenWidth, static_cast<uint16_t>(line.y - i),
            static_cast<uint16_t>(line.cell_line - i));
    }
}

void copy_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value)
{
    for (uint16_t i = 0; i < lines; ++i) {
        at[i] = static_cast<uint8_t>(pattern[i] ^ value);
    }
}

void split_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value)
{
    for (uint16_t i = 0; i < lines; ++i) {
        at[i] = static_cast<uint8_t>(pattern[2 * i] ^ value);
        at[i + kCellColumnBytes] = static_cast<uint8_t>(pattern[2 * i + 1] ^ value);
    }
}
