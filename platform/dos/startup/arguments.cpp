#include "platform/dos/startup/arguments.h"

#include "platform/dos/psp.h"

#include "runtime/startup/command_tail.h"

#include <stdint.h>

namespace {

rt::ArgumentList argument_list;
char program_name[] = "";

}

char** split_startup_arguments(int* count)
{
    const uint8_t* command_tail = reinterpret_cast<const uint8_t*>(psp::kCommandTail);
    *count = rt::split_command_tail(command_tail, &argument_list, program_name);
    return argument_list.arguments;
}
