// Keywords compared without case: only the command line needs them.
#pragma once

namespace rt {

// True when word equals keyword, ASCII letters compared without case.
bool equal_ignoring_case(const char* word, const char* keyword);
// True when word begins with keyword, ASCII letters compared without case.
bool starts_with_ignoring_case(const char* word, const char* keyword);

}
