#include "pictake/entry/session.h"

#include "pictake/shell.h"
#include "pictake/startup/capture_setup.h"
#include "platform/memblocks.h"

void free_dos_block(FarPtr block)
{
    if (!far_is_null(block)) {
        dos_free(block.segment);
    }
}

bool run_capture(CaptureContext& context)
{
    if (!set_up_capture(context)) {
        return false;
    }
    bool result;
    if (context.settings.resident) {
        result = run_resident_shell(context);
    } else {
        copy_screen_to_snapshot(context.text_snapshot);
        result = save_screen(context);
    }
    free_dos_block(context.text_snapshot);
    free_dos_block(context.band_buffer);
    context.text_snapshot = FarPtr::at(0, 0);
    context.band_buffer = FarPtr::at(0, 0);
    return result;
}
