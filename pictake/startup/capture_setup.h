// What a capture run sets up before its first capture: the screen's
// text rows and font cells. Runs only at start: its
// code shares memory with the capture's buffers (dos/pictake_overlay.asm).
#pragma once

#include "pictake/capture.h"
#include "pictake/screen.h"

#include <stdint.h>

// 20 when the BIOS work area says 20-line text (bit 0 of 0000:053C), else 25.
int16_t text_screen_rows();
// The cells of the screen's fonts: 8 x 16 and 16 x 16 dots, 20 lines high on
// a 20-row screen.
void fill_font_cell_info(FontCellInfo* info);

// Works out context's text rows and font cells from the screen, and
// whether the packed part is kept. A capture
// takes no DOS block: its buffers are in the program's own (pictake/scratch).
void set_up_capture(CaptureContext& context);
