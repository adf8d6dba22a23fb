// Access to memory outside the program's own segment: BIOS data and work
// areas, the vector table, video memory and DOS memory blocks.
//
// Near pointers are offsets in the program's data segment (tiny model). A far
// range must not cross the end of its segment (offset + count <= 10000h).
// All of these are safe at interrupt time: they touch only the memory named.
#pragma once

#include "platform/far.h"

#include <stdint.h>

uint8_t far_read8(FarPtr p);
uint16_t far_read16(FarPtr p);
void far_write8(FarPtr p, uint8_t value);
void far_write16(FarPtr p, uint16_t value);

// Block copies (REP MOVS with DS/ES loaded from the segments, four bytes a
// step on a 386, two below it, and the rest byte by byte).
void far_to_near(void* destination, FarPtr source, uint16_t count);
void near_to_far(FarPtr destination, const void* source, uint16_t count);
void far_copy(FarPtr destination, FarPtr source, uint16_t count);
// REP STOS, two bytes a step.
void far_fill(FarPtr destination, uint8_t value, uint16_t count);
// REPE SCAS: whether every one of the count bytes from p on equals value
// (true for none), two bytes a step, four on a 386. Reads only.
bool far_all_equal(FarPtr p, uint8_t value, uint16_t count);
// The same inside the program's own segment: what rt::memcpy and rt::memset
// come down to. The ranges of a copy do not overlap.
void near_copy(void* destination, const void* source, uint16_t count);
void near_fill(void* destination, uint8_t value, uint16_t count);
