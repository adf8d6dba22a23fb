#include "pictake/entry/pictake_main.h"
#include "pictake/startup/command_line.h"
#include "platform/program.h"

namespace {

// The run's settings and what the capture works with: read by the hotkey
// handler long after the start-up, so kept out of any stack frame.
CaptureContext context;

}

int program_main(int argc, char** argv)
{
    return pictake_main(argc, argv, context);
}
