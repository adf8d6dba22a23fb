#include "platform/bios.h"

namespace {

// INT 18h AH = 04h, AL = group: AH = the group's key bits.
uint8_t key_sense(uint8_t group);
// clang-format off
#pragma aux key_sense = \
    "mov ah, 04h" \
    "int 18h" \
    "mov al, ah" \
    __parm [__al] \
    __value [__al] \
    __modify exact [__ax]
// clang-format on

// INT 18h AH = 14h, DX = code, BX:CX = buffer (BX = our DS).
void font_read(uint16_t dx_code, uint8_t* buffer);
// clang-format off
#pragma aux font_read = \
    "mov bx, ds" \
    "mov ah, 14h" \
    "int 18h" \
    __parm [__dx] [__cx] \
    __modify [__ax __bx __cx __dx __es]
// clang-format on

// INT 18h AH = 14h for DX = 8000h to 80FFh, each pattern copied (REP MOVSW)
// to its entry, DI moving 18 on; the two bytes before the first pattern
// are cleared first, those after each pattern (before the next, after the
// last) by CX, which the REP leaves 0. DS:SI is the buffer: a product of
// the two size bytes below 2 (units of 8 bytes) clears the entry's 16
// bytes and copies 0 or 8, any larger one copies 16 (a product of up to
// 255 x 255 fits AX). ES is set again after each call: the BIOS may change
// it; it keeps SI and DI.
void font_table(uint8_t* buffer, uint8_t* table);
// clang-format off
#pragma aux font_table = \
    "mov word ptr [di-2], 0" \
    "mov dx, 8000h" \
    "next:" \
    "push dx" \
    "mov cx, si" \
    "mov bx, ds" \
    "mov ah, 14h" \
    "int 18h" \
    "pop dx" \
    "push ds" \
    "pop es" \
    "mov ax, [si]" \
    "mul ah" \
    "mov cx, 8" \
    "cmp ax, 2" \
    "jae whole" \
    "xchg ax, bx" \
    "xor ax, ax" \
    "push di" \
    "rep stosw" \
    "pop di" \
    "shl bx, 1" \
    "shl bx, 1" \
    "mov cx, bx" \
    "whole:" \
    "push si" \
    "push di" \
    "inc si" \
    "inc si" \
    "rep movsw" \
    "pop di" \
    "pop si" \
    "add di, 18" \
    "mov [di-2], cx" \
    "inc dl" \
    "jnz next" \
    __parm [__si] [__di] \
    __modify [__ax __bx __cx __dx __si __di __es]
// clang-format on

// INT 18h AH = function, AL = al, CH = ch. The CRT BIOS keeps no promise
// about the other registers.
void crt_call(uint16_t ax, uint16_t cx);
// clang-format off
#pragma aux crt_call = \
    "push bp" \
    "int 18h" \
    "pop bp" \
    __parm [__ax] [__cx] \
    __modify [__ax __bx __cx __dx __si __di __es]
// clang-format on

// INT 18h AH=30h, AL = al, BH = bh.
void crt_mode_call(uint16_t ax, uint16_t bx);
// clang-format off
#pragma aux crt_mode_call = \
    "push bp" \
    "int 18h" \
    "pop bp" \
    __parm [__ax] [__bx] \
    __modify [__ax __bx __cx __dx __si __di __es]
// clang-format on

}

uint8_t bios_key_sense(uint8_t group)
{
    return key_sense(group);
}

void bios_read_font(uint16_t dx_code, uint8_t* buffer)
{
    font_read(dx_code, buffer);
}

void bios_read_font_table(uint8_t* buffer, uint8_t* table)
{
    font_table(buffer, table);
}

void bios_crt_call(uint8_t function, uint8_t al, uint8_t ch)
{
    crt_call(static_cast<uint16_t>((function << 8) | al), static_cast<uint16_t>(ch << 8));
}

void bios_crt_display_mode(uint8_t al, uint8_t bh)
{
    crt_mode_call(static_cast<uint16_t>(0x3000 | al), static_cast<uint16_t>(bh << 8));
}
