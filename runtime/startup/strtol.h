#pragma once

#include <stdint.h>

namespace rt {

// The C library's strtol for a 32-bit long: skips white space (blank, tab,
// LF, VT, FF, CR), takes an optional sign, and for base 16 an optional "0x" or
// "0X" (also with base 0, which then means 16; a leading 0 alone means 8,
// else 10). Reads digits up to the first that is not one; the rest is left.
// A value beyond int32_t answers INT32_MAX or INT32_MIN. No digit at all
// answers 0 with *end at the start of the text. end may be null.
int32_t strtol(const char* text, const char** end, int16_t base);

}
