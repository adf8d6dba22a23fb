#include "platform/dos_info.h"

namespace {

// INT 21h AX = 6300h: DS:SI points to the DBCS lead-byte table; answers its
// first word. A DOS without the function leaves DS:SI as they were, so SI
// starts at a zero word of ours and such a DOS reads as "no ranges".
uint16_t dbcs_first_word(const uint16_t* no_ranges);
// clang-format off
#pragma aux dbcs_first_word = \
    "push ds" \
    "mov ax, 6300h" \
    "int 21h" \
    "mov ax, [si]" \
    "pop ds" \
    __parm [__si] \
    __value [__ax] \
    __modify exact [__ax __si]
// clang-format on

}

uint16_t dos_dbcs_table_first_word()
{
    static const uint16_t no_ranges = 0;
    return dbcs_first_word(&no_ranges);
}
