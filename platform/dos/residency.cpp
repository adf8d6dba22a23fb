#include "platform/residency.h"

// The paragraphs the start-up kept for the program (startup/set_up.asm, INT 21h 4Ah).
extern "C" uint16_t program_paragraphs;

namespace {

// INT 21h AH = 31h, AL = status, DX = paragraphs. Does not return.
void keep_resident(uint8_t status, uint16_t paragraphs);
// clang-format off
#pragma aux keep_resident = \
    "mov ah, 31h" \
    "int 21h" \
    __parm [__al] [__dx] \
    __aborts
// clang-format on

}

uint16_t program_block_paragraphs()
{
    return program_paragraphs;
}

void dos_keep_resident(uint16_t paragraphs, uint8_t status)
{
    keep_resident(status, paragraphs);
}
