// The current drive and directory, which only the start-up asks (to make
// the capture's base name a full path). Errors as in platform/files.h.
#pragma once

#include <stdint.h>

// INT 21h, AH = 19h: the current drive, 0 for A:.
uint8_t dos_current_drive();
// INT 21h, AH = 47h, DL = drive (0 = current, 1 = A:): the current directory
// of that drive, without drive and leading backslash, into a 64-byte buffer.
// Answers 0 or the DOS error code.
uint16_t dos_current_directory(uint8_t drive, char* buffer64);
