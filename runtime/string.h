// String helpers of our run-time. Both programs and the host tests use these,
// never the host's C library, so both builds behave the same. Those only the
// start-up needs are in runtime/startup/string.h.
#pragma once

#include <stdint.h>

namespace rt {

uint16_t strlen(const char* s);
// Copies at most size - 1 bytes and always terminates (size > 0). Answers
// false when the source did not fit and was cut.
bool copy_bounded(char* destination, uint16_t size, const char* source);
// Appends like copy_bounded; destination already holds a terminated string.
bool append_bounded(char* destination, uint16_t size, const char* source);
int memcmp(const void* a, const void* b, uint16_t count);
void memcpy(void* destination, const void* source, uint16_t count);
void memset(void* destination, uint8_t value, uint16_t count);

// ASCII letters only; every other byte is returned unchanged.
inline char to_upper_ascii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}
