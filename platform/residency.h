// Ending a program while keeping its memory (terminate and stay resident).
#pragma once

#include <stdint.h>

// The paragraphs of the program's memory block as the start-up left it
// (PSP, code, data and stack).
uint16_t program_block_paragraphs();

// INT 21h, AH = 31h, AL = status, DX = paragraphs: ends the program and
// keeps that much of its block; the other blocks it owns stay allocated.
// Does not return on DOS.
void dos_keep_resident(uint16_t paragraphs, uint8_t status);
