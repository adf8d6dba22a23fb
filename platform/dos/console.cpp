#include "platform/console.h"

namespace {

// INT 29h, AL = byte. DOS does not promise to keep AX across it (the
// handler may be a resident console driver of another program).
void fast_console_output(uint8_t byte);
// clang-format off
#pragma aux fast_console_output = "int 29h" __parm [__al] __modify exact [__ax]
// clang-format on

// INT 21h AH = 40h, BX = 1, CX = count, DS:DX = bytes.
void write_stdout(const char* bytes, uint16_t count);
// clang-format off
#pragma aux write_stdout = \
    "mov ah, 40h" \
    "mov bx, 1" \
    "int 21h" \
    __parm [__dx] [__cx] \
    __modify exact [__ax __bx]
// clang-format on

// INT 21h AH = 0Bh: AL = FFh while a character waits, else 0.
uint8_t input_status();
// clang-format off
#pragma aux input_status = \
    "mov ah, 0Bh" \
    "int 21h" \
    __value [__al] \
    __modify exact [__ax]
// clang-format on

// INT 21h AH = 07h: AL = the character.
uint8_t read_without_echo();
// clang-format off
#pragma aux read_without_echo = \
    "mov ah, 07h" \
    "int 21h" \
    __value [__al] \
    __modify exact [__ax]
// clang-format on

}

void console_put_byte(uint8_t byte)
{
    fast_console_output(byte);
}

void stdout_write(const char* bytes, uint16_t count)
{
    write_stdout(bytes, count);
}

bool keyboard_char_waiting()
{
    return input_status() != 0;
}

uint8_t keyboard_read_char()
{
    return read_without_echo();
}
