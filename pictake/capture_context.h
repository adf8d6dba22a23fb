// What every capture of a run works from: the settings from the command
// line, what run_capture sets up before the first capture, and what one
// capture leaves for the next.
#pragma once

#include "pictake/screen.h"
#include "pictake/settings.h"

#include <stdint.h>

// Not changed while the hotkey is hooked, except file_counter and
// line_tables.
struct CaptureContext {
    CaptureSettings settings;
    // Text rows on the screen: 25 (16-line cells) or 20 (20-line cells).
    uint16_t rows;
    FontCellInfo font_cells;
    // The running number of the next file, 0 to 99 between saves. Signed
    // 16-bit: next_capture_name lets it reach 100 before it wraps it.
    int16_t file_counter;
    // The planes the line tables in the capture's buffers were worked out
    // for by an earlier capture: 4 (sixteen colours) or 3 (eight); 0 when
    // none are there, as after the text screen was kept over them; 1 when
    // the packed source's palette lies over all but their keep table.
    uint16_t line_tables;
    // The packed 256-colour part (pictake/packed/) is kept: the start-up
    // found a machine that can show 256 colours (packed_part_wanted).
    bool packed_part;
};
