// What a capture run sets up before its first capture: the screen's
// geometry and font cells, and the two DOS blocks. Runs only at start: its
// code shares memory with the capture's buffers (dos/pictake.ld).
#pragma once

#include "pictake/capture.h"
#include "pictake/screen.h"
#include "platform/far.h"

#include <stdint.h>

// 20 when the BIOS work area says 20-line text (bit 0 of 0000:053C), else 25.
int16_t text_screen_rows();
// The cells of the screen's fonts: 8 x 16 and 16 x 16 dots, 20 lines high on
// a 20-row screen.
void fill_font_cell_info(FontCellInfo* info);

// A DOS block of at least bytes bytes (INT 21h 48h, in paragraphs), or null.
FarPtr alloc_dos_block(uint32_t bytes);

// Works out context's geometry and font cells from the screen and takes the
// band buffer and the text snapshot from DOS. When a block is refused it
// says so, gives back what it took and answers false.
bool set_up_capture(CaptureContext& context);
