// The band builder on DOS: pictake/band.cpp is compiled twice, as 80186 code
// (build_band_186) and as 80386 code (build_band_386, 32-bit registers for
// its eight-pixel words), each name given by one -Dbuild_band= of the
// Makefile. The start-up's processor check decides which one runs.
#include "pictake/band.h"

#include "platform/processor.h"

// Declared as band.h declares build_band (a difference is a link error).
void build_band_186(const CaptureContext& context, const DisplayState& display, int16_t row);
void build_band_386(const CaptureContext& context, const DisplayState& display, int16_t row);

void build_band(const CaptureContext& context, const DisplayState& display, int16_t row)
{
    if (processor_has_386_registers()) {
        build_band_386(context, display, row);
    } else {
        build_band_186(context, display, row);
    }
}
