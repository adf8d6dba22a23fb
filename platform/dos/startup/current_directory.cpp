#include "platform/startup/current_directory.h"

#include "platform/dos/dos_call.h"

namespace {

// INT 21h AH = 19h: AL = drive.
uint8_t current_drive();
// clang-format off
#pragma aux current_drive = \
    "mov ah, 19h" \
    "int 21h" \
    __value [__al] \
    __modify exact [__ax]
// clang-format on

// INT 21h AH = 47h, DL = drive, DS:SI = 64-byte buffer.
uint32_t current_directory(uint8_t drive, char* buffer64);
// clang-format off
#pragma aux current_directory = \
    "mov ah, 47h" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__dl] [__si] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

}

uint8_t dos_current_drive()
{
    return current_drive();
}

uint16_t dos_current_directory(uint8_t drive, char* buffer64)
{
    return dos_call::error(current_directory(drive, buffer64));
}
