// pictake's run, from the command line to the exit status.
#pragma once

#include "pictake/capture.h"

#include <stdint.h>

// Runs pictake: answers -1 (exit status 255) for a command-line error, a
// machine that is not a PC-98 or too little memory for the capture's, 0
// when the capture run succeeded, 1 when not.
// context receives the settings and is what the capture works with; the
// hotkey handler reads it long after the start-up, so it must outlive the
// run (the program keeps it in static storage).
int16_t pictake_main(int argc, char** argv, CaptureContext& context);
