#include "runtime/startup/command_tail.h"

namespace rt {

namespace {

ArgumentList argument_list;
char program_name[] = "";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

}

int split_command_tail(const uint8_t* tail, ArgumentList* list, char* program_name)
{
    uint16_t length = tail[0];
    if (length > kCommandTailSize) {
        length = kCommandTailSize;
    }
    uint16_t used = 0;
    for (uint16_t i = 0; i < length; ++i) {
        char c = static_cast<char>(tail[1 + i]);
        if (c == '\r') {
            break;
        }
        list->text[used++] = c;
    }
    list->text[used] = 0;

    int count = 0;
    list->arguments[count++] = program_name;
    char* p = list->text;
    while (*p != 0) {
        while (is_blank(*p)) {
            *p++ = 0;
        }
        if (*p == 0) {
            break;
        }
        if (count <= kMaxArguments) {
            list->arguments[count++] = p;
        }
        while (*p != 0 && !is_blank(*p)) {
            ++p;
        }
    }
    list->arguments[count] = 0;
    return count;
}

char** split_startup_arguments(const uint8_t* tail, int* count)
{
    *count = split_command_tail(tail, &argument_list, program_name);
    return argument_list.arguments;
}

}
