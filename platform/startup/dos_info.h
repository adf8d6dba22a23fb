// What DOS tells about itself, which only the start-up asks: the version
// and the DBCS lead-byte ranges.
#pragma once

#include "platform/far.h"
#include "platform/memory.h"

#include <stdint.h>

// INT 21h, AH = 30h: (major << 8) | minor.
uint16_t dos_version();
// DOS 3.10 and later keep the extended error information (INT 21h 59h)
// and let a program put it back (INT 21h 5D0Ah).
const uint16_t kDosWithErrorRestore = 0x030A;

// INT 21h, AX = 6300h: answers DS:SI, the DBCS lead-byte table (pairs of
// first and last lead byte, closed by a 0, 0 pair). A DOS without the
// function leaves DS:SI alone; they then point at a zero word of ours, which
// reads as a table without ranges. Our DS and SI are kept.
FarPtr dos_dbcs_table();

// The table's first word: 0 when no range is defined.
inline uint16_t dos_dbcs_table_first_word()
{
    return far_read16(dos_dbcs_table());
}
