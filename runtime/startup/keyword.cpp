#include "runtime/startup/keyword.h"

#include "runtime/string.h"

namespace rt {

namespace {

// Compares word with keyword up to the end of keyword; answers where word
// goes on, or null at the first difference.
const char* skip_keyword_ignoring_case(const char* word, const char* keyword)
{
    for (; *keyword != 0; ++word, ++keyword) {
        if (to_upper_ascii(*word) != to_upper_ascii(*keyword)) {
            return 0;
        }
    }
    return word;
}

}

bool equal_ignoring_case(const char* word, const char* keyword)
{
    const char* rest = skip_keyword_ignoring_case(word, keyword);
    return rest != 0 && *rest == 0;
}

bool starts_with_ignoring_case(const char* word, const char* keyword)
{
    return skip_keyword_ignoring_case(word, keyword) != 0;
}

}
