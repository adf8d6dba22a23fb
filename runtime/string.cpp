#include "runtime/string.h"

#include "platform/memory.h"

namespace rt {

uint16_t strlen(const char* s)
{
    uint16_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

bool copy_bounded(char* destination, uint16_t size, const char* source)
{
    uint16_t i = 0;
    while (source[i] != 0 && i + 1 < size) {
        destination[i] = source[i];
        ++i;
    }
    destination[i] = 0;
    return source[i] == 0;
}

bool append_bounded(char* destination, uint16_t size, const char* source)
{
    uint16_t used = strlen(destination);
    if (used >= size) {
        return false;
    }
    return copy_bounded(destination + used, static_cast<uint16_t>(size - used), source);
}

int memcmp(const void* a, const void* b, uint16_t count)
{
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (uint16_t i = 0; i < count; ++i) {
        if (x[i] != y[i]) {
            return x[i] < y[i] ? -1 : 1;
        }
    }
    return 0;
}

void memcpy(void* destination, const void* source, uint16_t count)
{
    near_copy(destination, source, count);
}

void memset(void* destination, uint8_t value, uint16_t count)
{
    near_fill(destination, value, count);
}

}
