// The resident shell: the command interpreter runs while the hotkey is
// hooked.
#pragma once

#include "pictake/capture.h"

// Runs the interpreter, gives the interrupt back and reports the captures.
// True when at least one image was captured while the interpreter ran. @pre
// start_resident_shell (pictake/startup/hotkey_setup.h) has printed the
// notice and hooked the hotkey.
bool run_resident_shell();
