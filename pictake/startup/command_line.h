// The front end of pictake: defaults, the machine check, the options, the
// base name, and the exit status.
#pragma once

#include "pictake/settings.h"

#include <stdint.h>

// The value of c as a hexadecimal digit (0 to 15), or -1. ASCII lower-case
// letters count as upper case.
int16_t hex_digit_value(int16_t c);

// The first half of pictake_main: the defaults, the machine check, the
// options and the base name into settings. Answers -1 after printing
// the refusal, or 0 to go on with the capture. Runs only at start: its code
// shares memory with the capture's buffers (dos/pictake_overlay.asm).
int16_t read_command_line(int argc, char** argv, CaptureSettings& settings);

// Messages of the command line.
extern const char kMessageNotNecPc[];
extern const char kMessageBadInterrupt[];
extern const char kMessageBadHotkey[];
extern const char kMessageNoHotkey[];
extern const char kMessageBadPlane[];
extern const char kMessageBadBaseName[];
extern const char kMessageRleWithPng[];
