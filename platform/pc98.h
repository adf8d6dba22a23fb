// The PC-98's address map as the programs use it: video memory, the BIOS
// work area, the I/O ports, and the IBM BIOS data area that tells the two
// machine families apart. Both backends and the portable code take the
// addresses from here.
#pragma once

#include <stdint.h>

namespace pc98 {

// The screen, text and graphics alike: 640 x 400 pixels. A text cell and a
// plane byte are both eight pixels wide, so a text row holds kScreenColumns
// cells and a plane line kScreenColumns bytes; only the count of text rows
// (25 or 20) and so their height (16 or 20 lines) varies. The PC-9821's
// 31 kHz screen (INT 18h AH=30h) is kTallScreenHeight lines: 30 text rows
// of 16 lines.
const uint16_t kScreenWidth = 640;
const uint16_t kScreenHeight = 400;
const uint16_t kTallScreenHeight = 480;
const uint16_t kTallScreenRows = 30;
const uint16_t kScreenColumns = kScreenWidth / 8;
// A plane line in paragraphs: the segment steps of a line loop.
const uint16_t kPlaneLineParagraphs = kScreenColumns / 16;

// Text VRAM: two bytes a cell, row after row; the character codes from
// offset 0, the attributes (the first byte of each pair) from 2000h.
const uint16_t kTextVramSegment = 0xA000;
const uint16_t kTextAttributeOffset = 0x2000;

// Graphics planes, 80 bytes a line, bit 7 the leftmost pixel. The fourth
// plane answers only in sixteen-colour mode, and only on some machines.
// Each plane's window is kPlaneWindowBytes, and so is what the display
// reads of a plane: on a 480-line screen (38,400 bytes a plane) it reads
// on from the window's start again after its end, so line 409 shows its
// first 48 bytes from the window's end and 32 from its start, and line y
// from 410 on shows bytes 80 y - 32768 on (DOSBox-X and NP2kai both mask
// the display address to 15 bits in the planar modes; DOSBox-X notes that
// real machines ignore the 256 KB boundary there).
const uint16_t kBluePlaneSegment = 0xA800;
const uint16_t kRedPlaneSegment = 0xB000;
const uint16_t kGreenPlaneSegment = 0xB800;
const uint16_t kFourthPlaneSegment = 0xE000;
const uint16_t kPlaneWindowBytes = 0x8000;

// BIOS work area byte 0000:053C: bit 0 set on a 20-line text screen, bit 2
// set when INT 18h AH=0Ah chose simple graphics for attribute bit 4.
const uint16_t kWorkAreaSegment = 0x0000;
const uint16_t kTextLinesFlagOffset = 0x053C;
const uint8_t kTwentyLinesBit = 0x01;
const uint8_t kSimpleGraphicsBit = 0x04;

// BIOS work area byte 0000:054C: bit 7 set while the graphics display is on
// (INT 18h AH=40h sets it, 41h clears it).
const uint16_t kGraphicsShownOffset = 0x054C;
const uint8_t kGraphicsShownBit = 0x80;

// BIOS work area byte 0000:0597: where bit 7 is set the BIOS keeps its
// graphics area there (INT 18h AH=42h), bits 1-0: 00 the 200 lines from VRAM
// line 200 (CH=40h), 01 the 200 lines from line 0 (CH=80h), 10 400 lines,
// 11 the 480 lines of the 31 kHz screen (INT 18h AH=30h BH=3xh, whose text
// rows bit 4 of 0000:053C then counts: set for 30).
const uint16_t kGraphicsAreaOffset = 0x0597;
const uint8_t kGraphicsAreaKeptBit = 0x80;
const uint8_t kGraphicsAreaBits = 0x03;
const uint8_t kTallScreenArea = 0x03;

// PC-9821 256-colour mode: one byte a pixel (a colour table index), 640
// bytes a line from the top, the picture's bytes one after another in video
// memory's 16 banks of 32 KB. The processor sees two banks at a time, through
// the windows A800:0000 and B000:0000 (each 8000h bytes long, so A800:0000 to
// A800:FFFF runs through both), each showing the bank named by the low four
// bits of a byte register: E000:0004 for A800h, E000:0006 for B000h. While
// the mode is on E000:0000 on is those registers, not the fourth plane. The
// BIOS (INT 18h AH=4Dh CH=1) notes the mode in bit 7 of 0000:054D; a
// program that switches it at port 6Ah (commands 07h, 21h) leaves no such
// trace. Bit 6 of 0000:045C: the machine has the PC-9821's extended
// graphics.
const uint16_t kPackedWindowSegment = 0xA800;
const uint16_t kPackedRegisterSegment = 0xE000;
const uint16_t kFirstWindowBankOffset = 0x0004;
const uint16_t kSecondWindowBankOffset = 0x0006;
const uint16_t kPackedBankBytes = 0x8000;
const uint16_t kPackedModeOffset = 0x054D;
const uint8_t kPackedModeBit = 0x80;
const uint16_t kGraphicsFeaturesOffset = 0x045C;
const uint8_t kExtendedGraphicsBit = 0x40;

// Analog palette registers: A8h selects the colour number, AAh, ACh and AEh
// hold its green, red and blue intensity (low 4 bits; in 256-colour mode
// the colour number is 0 to 255 and the intensities 8 bits, and A8h reads
// back). In eight-colour mode the same ports are the digital palette
// registers.
const uint16_t kPaletteNumberPort = 0xA8;
const uint16_t kPaletteGreenPort = 0xAA;
const uint16_t kPaletteRedPort = 0xAC;
const uint16_t kPaletteBluePort = 0xAE;

// Graphics pages: bit 0 of port A4h selects the page shown, of port A6h the
// page the processor reaches at the plane segments. A game draws into one
// and shows the other. DOSBox-X and NP2kai answer a read of either port with
// its page (0 or 1); for real machines no document says, and a port that
// does not read back answers something else (typically FFh). The BIOS keeps
// no copy.
const uint16_t kShownPagePort = 0xA4;
const uint16_t kAccessPagePort = 0xA6;

// The display's mode flip-flop register: the glyph cache is filled between
// writes of 0Bh and 0Ah.
const uint16_t kModeFlipFlopPort = 0x68;

// The IBM PC BIOS data area (0040:xxxx), read only to tell machines apart:
// the number of text columns, the video mode, and the DBCS flags byte.
const uint16_t kIbmBiosDataSegment = 0x0040;
const uint16_t kIbmTextColumnsOffset = 0x004A;
const uint16_t kIbmVideoModeOffset = 0x0049;
const uint16_t kIbmDbcsFlagsOffset = 0x00E4;

}
