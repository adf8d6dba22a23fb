// The simulation's side of platform/band_line.h: no line loop of its own,
// so that every line comes from the portable band builder (the DOS fixture
// BANDLINE holds the 386 loop to that builder on the emulated 386); the
// text cells' lines in plain C++.
#include "platform/band_line.h"

#include "platform/bios.h"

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

uint16_t lay_out_plain_cells(PlainCellRow& row, uint16_t m)
{
    const uint8_t kShown = 0x01;
    const uint8_t kShownReversed = 0x05;
    while (m < pc98::kScreenColumns) {
        const uint8_t* cell = row.codes + 2 * m;
        uint8_t attribute = cell[2 * pc98::kScreenColumns];
        uint8_t bits = static_cast<uint8_t>(attribute & row.plain_bits);
        if (bits != kShown && bits != kShownReversed) {
            break;
        }
        uint8_t value = bits == kShownReversed ? 0xFF : 0x00;
        uint32_t colour = row.colour_table[attribute >> 5];
        uint8_t* at = row.laid_out + m * kCellColumnBytes;
        if (cell[1] == 0) {
            const uint8_t* glyph = row.glyphs + cell[0] * kPlainGlyphBytes;
            if (value == 0) {
                row.cells[m] = glyph;
            } else {
                copy_cell_lines(at, glyph, row.height, value);
                row.cells[m] = at;
                row.laid = 1;
            }
            row.colours[m] = colour;
            ++m;
            continue;
        }
        uint8_t jis_first = static_cast<uint8_t>((cell[0] & 0x7F) + 0x20);
        if (m == pc98::kScreenColumns - 1 || (jis_first >= 0x29 && jis_first <= 0x2B)) {
            break;
        }
        bios_read_font(static_cast<uint16_t>(jis_first << 8 | cell[1]), row.font);
        if (row.font[0] * row.font[1] < 4) {
            break;
        }
        uint8_t* right = at + kCellColumnBytes;
        for (uint16_t e = 0; e < row.top; ++e) {
            at[e] = value;
            right[e] = value;
            at[row.height - 1 - e] = value;
            right[row.height - 1 - e] = value;
        }
        split_cell_lines(at + row.top, row.font + 2, 16, value);
        row.cells[m] = at;
        row.cells[m + 1] = right;
        row.colours[m] = colour;
        row.colours[m + 1] = colour;
        row.laid = 1;
        m = static_cast<uint16_t>(m + 2);
    }
    return m;
}

bool cells_all_spaces(const uint8_t* codes, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (codes[2 * i] != 0x20 || codes[2 * i + 1] != 0) {
            return false;
        }
    }
    return true;
}
