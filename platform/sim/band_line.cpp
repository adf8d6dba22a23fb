// The simulation's side of platform/band_line.h: no line loop of its own,
// so that every line comes from the portable band builder (the DOS fixture
// BANDLINE holds the 386 loop to that builder on the emulated 386); the
// tables and the text cells' lines in plain C++.
#include "platform/band_line.h"

#include <cstdlib>

bool band_line_available()
{
    return false;
}

// Never reached: the band builder asks band_line_available first, and
// refers to this only for the machines that answer true. A call is a
// fault, and ends the test run.
void build_band_line(BandLine&)
{
    std::abort();
}

void build_band_line_tables(BandLineTables& tables, bool eight_colours)
{
    for (uint16_t v = 0; v < 256; ++v) {
        for (uint16_t j = 0; j < 8; ++j) {
            uint8_t bit = static_cast<uint8_t>((v >> (7 - j)) & 1);
            for (uint16_t p = 0; p < 4; ++p) {
                uint8_t value = static_cast<uint8_t>((bit << p) + (p == 3 ? 0x10 : 0));
                if (eight_colours && p != 0) {
                    value = static_cast<uint8_t>(value | (bit << (p == 3 ? 0 : 3)));
                }
                uint16_t& word = tables.plane[p][v][j / 2];
                word = static_cast<uint16_t>((word & ~(0xFFu << (8 * (j % 2)))) | value << (8 * (j % 2)));
            }
            uint32_t& keep = tables.keep[v][j / 4];
            uint32_t kept = bit != 0 ? 0u : 0xFFu;
            keep = (keep & ~(0xFFu << (8 * (j % 4)))) | kept << (8 * (j % 4));
        }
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
