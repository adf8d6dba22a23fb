// The C++ half of the start-up, which the assembly start-up calls
// (platform/program.h): program_main with the arguments of the command tail.
// It stays on the stack while the program runs; what serves only at start
// is in the startup/ folders.
#include "platform/program.h"
#include "runtime/startup/command_tail.h"

extern "C" int startup_main(const uint8_t* command_tail)
{
    int count = 0;
    char** arguments = rt::split_startup_arguments(command_tail, &count);
    return program_main(count, arguments) & 0xFF;
}
