// DOS memory blocks and the memory control block chain.
#pragma once

#include "platform/far.h"

#include <stdint.h>

// INT 21h, AH = 48h, BX = paragraphs: answers 0 and the block's segment, or
// the DOS error (8 when not enough memory).
uint16_t dos_allocate(uint16_t paragraphs, uint16_t* segment);
// INT 21h, AH = 52h: ES:BX of the DOS list of lists. The word before it
// (ES:BX - 2) is the segment of the first memory control block.
FarPtr dos_list_of_lists();
