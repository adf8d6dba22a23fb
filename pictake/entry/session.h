// The capture run: its set-up (pictake/startup/capture_setup.h), then one
// capture at once (-now) or the resident shell that captures on the hotkey.
// In PICTAKE's entry part (dos/pictake_overlay.asm): it calls the set-up, which the
// capture's buffers overwrite, and stays on the stack while the shell runs.
#pragma once

#include "pictake/capture.h"

// Works out context's text rows and font cells from the screen and runs the
// capture in the mode that context.settings asks for. @pre
// context.settings holds the run's settings. True when the run succeeded.
bool run_capture(CaptureContext& context);
