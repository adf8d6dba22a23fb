#include "pictake/entry/session.h"

#include "pictake/shell.h"
#include "pictake/startup/capture_setup.h"
#include "pictake/startup/hotkey_setup.h"

bool run_capture(CaptureContext& context)
{
    set_up_capture(context);
    bool result;
    if (context.settings.resident) {
        start_resident_shell(context);
        result = run_resident_shell();
    } else {
        result = save_screen(context);
    }
    return result;
}
