// Formatted output of our run-time: the subset the programs use.
//
// Conversions: %d %i (int), %u (unsigned), %x %X (unsigned, hex), %s, %c, %%;
// flags '-' and '0' and a decimal field width. int is 16 bits in the DOS
// build (-32768 to 32767, unsigned up to 65535) and 32 bits in the host
// build, which prints every value of the DOS range as the DOS build does: a
// 32-bit value (uint32_t) is not an argument for any conversion.
#pragma once

#include <stdarg.h>
#include <stdint.h>

namespace rt {

// Receives each output byte; context is the caller's.
typedef void (*FormatSink)(char byte, void* context);

// Answers the number of bytes sent to the sink.
uint16_t vformat(FormatSink sink, void* context, const char* format, va_list arguments);

// Formats into buffer, at most size - 1 bytes and a terminator (size > 0);
// answers the length the whole text would have had.
uint16_t vsnprintf(char* buffer, uint16_t size, const char* format, va_list arguments);
uint16_t snprintf(char* buffer, uint16_t size, const char* format, ...);

// Formats to standard output. Each "\n" is written as CR LF, as DOS text
// output does, so redirected output is a DOS text file.
uint16_t printf(const char* format, ...);

}
