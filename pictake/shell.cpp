#include "pictake/shell.h"

#include "pictake/console_text.h"
#include "pictake/hotkey.h"
#include "runtime/system.h"

bool run_resident_shell(CaptureContext& context)
{
    put_console_text("...to return, type \"exit\"\r\n");
    install_hotkey_hook(context);
    rt::system("");
    remove_hotkey_hook();
    const HotkeyCounts& counts = hotkey_counts();

    if (counts.saved == 0) {
        put_console_text("no");
    } else {
        put_console_number(counts.saved);
    }
    put_console_text(" image captured.\n");
    // A save that failed, or a capture skipped because DOS was busy, wrote
    // no file: say so, since its own message was covered by the restored
    // screen.
    if (counts.unsaved != 0) {
        put_console_number(counts.unsaved);
        put_console_text(" image could not be saved.\n");
    }
#ifdef PICTAKE_REPORT_HANDLER_STACK
    put_console_text("handler stack: ");
    put_console_number(handler_stack_used());
    put_console_text(" of ");
    put_console_number(kHandlerStackSize);
    put_console_text(" bytes used\n");
#endif
    return counts.saved != 0;
}
