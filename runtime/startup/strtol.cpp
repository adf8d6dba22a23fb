#include "runtime/startup/strtol.h"

namespace rt {

namespace {

int16_t digit_value(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<int16_t>(c - '0');
    }
    if (c >= 'a' && c <= 'z') {
        return static_cast<int16_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<int16_t>(c - 'A' + 10);
    }
    return 99;
}

bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}

int32_t strtol(const char* text, const char** end, int16_t base)
{
    const char* p = text;
    while (is_space(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }

    // Accumulate the magnitude in 32 unsigned bits; the limit is 2^31 - 1 for
    // a positive and 2^31 for a negative result.
    const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    uint32_t magnitude = 0;
    bool overflow = false;
    const char* first_digit = p;
    for (;; ++p) {
        int16_t d = digit_value(*p);
        if (d >= base) {
            break;
        }
        if (overflow) {
            continue;
        }
        if (magnitude > (limit - static_cast<uint32_t>(d)) / static_cast<uint32_t>(base)) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    if (p == first_digit) {
        if (end != 0) {
            *end = text;
        }
        return 0;
    }
    if (end != 0) {
        *end = p;
    }
    if (overflow) {
        return negative ? static_cast<int32_t>(0x80000000u) : static_cast<int32_t>(0x7FFFFFFF);
    }
    return negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}

}
