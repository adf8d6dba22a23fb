// The C++ half of the start-up: program_main with the arguments of the
// command tail. It stays on the stack while the program runs; what serves
// only at start is in platform/dos/startup/.
#include "platform/dos/startup/arguments.h"
#include "platform/program.h"

extern "C" int startup_main()
{
    int count = 0;
    char** arguments = split_startup_arguments(&count);
    return program_main(count, arguments) & 0xFF;
}
