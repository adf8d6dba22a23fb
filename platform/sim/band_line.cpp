// The simulation's side of platform/band_line.h: no line loop of its own,
// so that every line comes from the portable band builder (the DOS fixture
// BANDLINE holds the 386 loop to that builder on the emulated 386); the
// text cells' lines in plain C++.
#include "platform/band_line.h"

#include <cstdlib>

bool line_loop_available()
{
    return false;
}

// Never reached: the band builder asks line_loop_available first, and
// refers to this only for the machines that answer true. A call is a
// fault, and ends the test run.
void run_line_loop(BandLine&)
{
    std::abort();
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
