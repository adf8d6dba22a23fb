#include "platform/startup/dos_info.h"

namespace {

// INT 21h AH = 30h: AL major, AH minor (BX and CX hold the OEM's numbers).
uint16_t version();
// clang-format off
#pragma aux version = \
    "mov ah, 30h" \
    "int 21h" \
    "xchg al, ah" \
    __value [__ax] \
    __modify exact [__ax __bx __cx]
// clang-format on

// INT 21h AX = 6300h: DS:SI, the DBCS lead-byte table, answered as DX:AX.
// A DOS without the function leaves DS:SI as they were, so SI starts at a
// zero word of ours and such a DOS reads as "no ranges".
uint32_t dbcs_table(const uint16_t* no_ranges);
// clang-format off
#pragma aux dbcs_table = \
    "push ds" \
    "mov ax, 6300h" \
    "int 21h" \
    "mov dx, ds" \
    "mov ax, si" \
    "pop ds" \
    __parm [__si] \
    __value [__dx __ax] \
    __modify exact [__ax __dx __si]
// clang-format on

}

FarPtr dos_dbcs_table()
{
    static const uint16_t no_ranges = 0;
    uint32_t table = dbcs_table(&no_ranges);
    return FarPtr::at(static_cast<uint16_t>(table >> 16), static_cast<uint16_t>(table));
}

uint16_t dos_version()
{
    return version();
}
