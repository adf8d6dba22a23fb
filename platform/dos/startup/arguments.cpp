#include "platform/dos/startup/arguments.h"

#include "runtime/startup/command_tail.h"

#include <stdint.h>

namespace {

rt::ArgumentList argument_list;
char program_name[] = "";

}

char** split_startup_arguments(int* count)
{
    // In a .COM the PSP is at offset 0 of our own segment.
    const uint8_t* command_tail = reinterpret_cast<const uint8_t*>(0x80);
    *count = rt::split_command_tail(command_tail, &argument_list, program_name);
    return argument_list.arguments;
}
