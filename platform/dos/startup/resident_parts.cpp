#include "platform/startup/resident_parts.h"

#include "platform/dos/near_data.h"

// The parts' bounds, each on a paragraph (dos/pictake_overlay.asm).
extern "C" uint8_t packed_part_start[];
extern "C" uint8_t rle_part_start[];
extern "C" uint8_t png_part_start[];
extern "C" uint8_t startup_part_start[];
// The block's paragraphs (entry/crt0.asm) and the refusal of a start-up
// without the memory it needs ('$'-terminated, startup/messages.cpp).
extern "C" uint16_t program_paragraphs;
extern "C" const char startup_memory_message[];

namespace {

// INT 21h AH=4Ah with ES = our PSP (CS in a .COM): true (carry clear) when
// the block now has that many paragraphs.
bool resize_block(uint16_t paragraphs);
// clang-format off
#pragma aux resize_block = \
    "push es" \
    "mov ax, cs" \
    "mov es, ax" \
    "mov ah, 4Ah" \
    "int 21h" \
    "pop es" \
    "sbb al, al" \
    "inc al" \
    __parm [__bx] \
    __value [__al] \
    __modify exact [__ax __bx]
// clang-format on

// INT 21h AH=09h: a '$'-terminated text at DS:DX.
void print_dollar_text(const char* text);
// clang-format off
#pragma aux print_dollar_text = \
    "mov ah, 09h" \
    "int 21h" \
    __parm [__dx] \
    __modify exact [__ax]
// clang-format on

}

uint8_t* memory_after_parts(resident_parts::Last last)
{
    switch (last) {
    case resident_parts::None:
        return packed_part_start;
    case resident_parts::Packed:
        return rle_part_start;
    case resident_parts::Rle:
        return png_part_start;
    default:
        return startup_part_start;
    }
}

bool keep_program_memory(const void* start, uint16_t bytes)
{
    // Offsets from the PSP: the end counts in 32 bits, past the segment's
    // 64 KiB (1000h paragraphs) it cannot be had.
    uint32_t end = static_cast<uint32_t>(near_offset(start)) + bytes;
    uint16_t paragraphs = static_cast<uint16_t>((end + 15) >> 4);
    if (end > 0x10000ul || !resize_block(paragraphs)) {
        print_dollar_text(startup_memory_message);
        return false;
    }
    program_paragraphs = paragraphs;
    return true;
}
