// String helpers that only the start-up needs (the command line), beside
// runtime/string.h.
#pragma once

namespace rt {

// Copies s and its terminator; the caller guarantees room.
char* strcpy(char* destination, const char* source);
// The first c in s (its terminator for c = 0), or null.
const char* strchr(const char* s, char c);

}
