// The program's optional resident parts and its memory block, as the
// start-up lays out what a run keeps. Only the start-up calls these.
#pragma once

#include <stdint.h>

namespace resident_parts {
// The parts lie in this order after the program's resident core (its
// code, data, zero-initialised data and stack), so keeping one keeps those
// before it: a run names the last one it keeps.
enum Last { None, Packed, Rle, Png };
}

// The first byte after the parts up to last (after the core alone with
// None), on a paragraph: where the run's large zero-initialised memory
// starts, laid over the parts that follow and over the start-up part.
uint8_t* memory_after_parts(resident_parts::Last last);

// INT 21h AH=4Ah: the program's block resized to end on the paragraph at or
// after the bytes from start on (start in the program's own memory), and
// program_block_paragraphs (platform/residency.h) answers that size from
// then on. False when they would run past the program's 64 KiB or DOS has
// not that much memory for the block: the start-up's refusal ("Not enough
// memory.") is printed then and the block stays as it was.
bool keep_program_memory(const void* start, uint16_t bytes);
