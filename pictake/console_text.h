// Console output of pictake: every message goes through put_console_text.
#pragma once

#include <stdint.h>

// Writes each byte through DOS fast console output (INT 29h), with a CR in
// front of every LF (also where the text already has one). Shift-JIS passes
// through as stored. Safe inside the hotkey handler.
void put_console_text(const char* text);

// value in decimal digits, through put_console_text. The messages are put
// together from their pieces with it: no formatter stays in memory while
// the interpreter runs.
void put_console_number(uint16_t value);
