// The resident shell: the command interpreter runs while the hotkey is
// hooked.
#pragma once

#include "pictake/capture.h"

// Prints the notice, hooks the hotkey, runs the interpreter, gives the
// interrupt back and reports the captures. True when at least one image was
// captured while the interpreter ran.
bool run_resident_shell(CaptureContext& context);
