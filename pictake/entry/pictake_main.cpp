// pictake's run, from the command line to the exit status. Its code stays in
// memory while the capture buffers take the place of the start-up code,
// which has run by then.
#include "pictake/entry/pictake_main.h"

#include "pictake/entry/session.h"
#include "pictake/startup/command_line.h"
#include "pictake/startup/memory_layout.h"

int16_t pictake_main(int argc, char** argv, CaptureContext& context)
{
    // The options say which resident parts the run keeps, and so where the
    // capture's memory goes.
    if (read_command_line(argc, argv, context.settings) != 0 || !lay_out_capture_memory(context.settings)) {
        return -1;
    }
    return run_capture(context) ? 0 : 1;
}
