// The DOS backend's line builder: the 386 code of band_line.asm, on a 386 or
// later only (the start-up's processor check); its tables and the text
// cells' lines for every processor.
#include "platform/band_line.h"

#include "platform/processor.h"

extern "C" void band_line_386(BandLine* line);
extern "C" void band_line_tables(BandLineTables* tables, uint16_t eight_colours);
extern "C" void cell_lines_copy(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint16_t value);
extern "C" void cell_lines_split(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint16_t value);

bool band_line_available()
{
    return processor_has_386_registers();
}

void build_band_line(BandLine& line)
{
    band_line_386(&line);
}

void build_band_line_tables(BandLineTables& tables, bool eight_colours)
{
    band_line_tables(&tables, eight_colours);
}

void copy_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value)
{
    cell_lines_copy(at, pattern, lines, value);
}

void split_cell_lines(uint8_t* at, const uint8_t* pattern, uint16_t lines, uint8_t value)
{
    cell_lines_split(at, pattern, lines, value);
}
