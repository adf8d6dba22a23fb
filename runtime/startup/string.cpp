#include "runtime/startup/string.h"

namespace rt {

char* strcpy(char* destination, const char* source)
{
    char* d = destination;
    while ((*d++ = *source++) != 0) { }
    return destination;
}

const char* strchr(const char* s, char c)
{
    for (; *s != 0; ++s) {
        if (*s == c) {
            return s;
        }
    }
    return c == 0 ? s : 0;
}

}
