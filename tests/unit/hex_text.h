// Bytes written out in hex ("8F 6F "), so that a failed comparison shows
// what a Shift-JIS text or a table of codes held.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

inline std::string hex(const void* bytes, std::size_t count)
{
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    std::string out;
    char part[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(part, sizeof(part), "%02X ", b[i]);
        out += part;
    }
    return out;
}

inline std::string hex(const std::string& s)
{
    return hex(s.data(), s.size());
}
