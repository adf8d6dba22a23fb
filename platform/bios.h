// Calls of the PC-98 BIOS (the IBM video BIOS's, only for telling machines
// apart at start, is in platform/startup/ibm_video.h).
#pragma once

#include <stdint.h>

// PC-98 keyboard BIOS, key-state sense: INT 18h, AH = 04h, AL = key group
// (0 to 15). Answers AH: bit n is set while key code group * 8 + n is held.
// Touches no memory; safe at interrupt time.
uint8_t bios_key_sense(uint8_t group);

// PC-98 font read: INT 18h, AH = 14h, DX = code (8000h + c for single-byte
// code c, else the JIS code), BX:CX = buffer. The BIOS stores the pattern's
// width and height in units of 8 dots in bytes 0 and 1, then the pattern.
// The buffer must hold kFontReadBufferSize bytes.
const uint16_t kFontReadBufferSize = 34;
void bios_read_font(uint16_t dx_code, uint8_t* buffer);

// The 256 single-byte patterns in a table of entries kFontTableEntrySize
// bytes apart (8 x 16 dots, the PC-98's single-byte font): for each code c
// from 00h to FFh in turn, the font read of 8000h + c into buffer (as
// bios_read_font), then its pattern bytes copied to table + 18 c on: as many
// as the BIOS reports, width units x height units x 8, but never more than
// 16. Every byte from table - 2 to table + 18 x 256 is written: those of an
// entry past a shorter report, the two before each pattern and the two
// after the last are 0 (the cache's blank lines, with no fill of their own
// first).
const uint16_t kFontTableEntrySize = 18;
const uint16_t kFontTablePatternSize = 16;
void bios_read_font_table(uint8_t* buffer, uint8_t* table);

// PC-98 CRT BIOS, INT 18h with AH = function, AL = al, CH = ch; nothing is
// answered. The functions the test fixtures use to set up a screen:
//   0Ah  text mode: AL bit 0 set for 20 lines (the BIOS then sets bit 0 of
//        0000:053C), clear for 25;
//   0Ch / 0Dh  text display on / off;   11h / 12h  cursor shown / hidden;
//   40h / 41h  graphics display on / off;
//   42h  graphics display area: CH = C0h for 640 x 400 lines;
//   4Dh  the PC-9821's 256-colour mode: CH = 1 on, 0 off (bit 7 of
//        0000:054D follows).
namespace crt_function {
const uint8_t kTextMode = 0x0A;
const uint8_t kTextOn = 0x0C;
const uint8_t kTextOff = 0x0D;
const uint8_t kCursorOn = 0x11;
const uint8_t kCursorOff = 0x12;
const uint8_t kGraphicsOn = 0x40;
const uint8_t kGraphicsOff = 0x41;
const uint8_t kGraphicsArea = 0x42;
const uint8_t kPackedMode = 0x4D;
}
void bios_crt_call(uint8_t function, uint8_t al, uint8_t ch);
// INT 18h AH=30h, the PC-9821's display mode (for the test fixtures): AL
// bits 3-2 the line rate (10 24 kHz, 11 31 kHz), BH bits 5-4 the graphics
// lines (10 400, 11 480, which needs 31 kHz) and bits 1-0 the text rows (00
// 20, 01 25, 10 30). The BIOS records them in 0000:0597 bits 1-0 and
// 0000:053C (bit 4 for 30 rows, bit 0 for 20) and leaves the text display
// off; nothing is answered.
void bios_crt_display_mode(uint8_t al, uint8_t bh);
