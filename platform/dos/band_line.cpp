// The DOS backend's line builder: the 386 code of band_line.asm, on a 386 or
// later only (the start-up's processor check); its tables for every
// processor.
#include "platform/band_line.h"

#include "platform/processor.h"

extern "C" void band_line_386(BandLine* line);
extern "C" void band_line_tables(BandLineTables* tables);

bool band_line_available()
{
    return processor_has_386_registers();
}

void build_band_line(BandLine& line)
{
    band_line_386(&line);
}

void build_band_line_tables(BandLineTables& tables)
{
    band_line_tables(&tables);
}
