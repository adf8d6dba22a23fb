// Running the command interpreter, and the near heap it needs.
#pragma once

#include <stdint.h>

namespace rt {

// Takes bytes from the near heap. The heap grows into the unused part of the main stack
// while its end stays more than 512 bytes below the stack pointer; answers
// null when it would not.
uint8_t* near_allocate(uint16_t bytes);
// Gives back everything from mark on (a pointer near_allocate answered).
void near_release(uint8_t* mark);

// Reads the value of the environment variable name (exact, upper-case) into
// value; answers false when it is not set or does not fit.
bool get_environment(const char* name, char* value, uint16_t size);

// Runs the command interpreter that COMSPEC names, with an empty command
// tail for an empty command (so it starts interactively), else "/C command".
// DOS gives it a copy of our environment, whatever its size; only the
// command tail is built in the near heap. Answers 0 when the interpreter
// ran, whatever its own exit code; else why it did not: kNoInterpreter when
// COMSPEC is not set (or empty), the DOS error of the EXEC (2 file not
// found, 8 not enough memory, ...), 8 as well when the near heap has no
// room for the tail, kCommandTooLong for a command DOS cannot pass.
const uint16_t kNoInterpreter = 0xFFFF;
const uint16_t kCommandTooLong = 0xFFFE;
uint16_t run_interpreter(const char* command);
// run_interpreter's answer as the C library's: 0, or -1 for any failure.
int16_t system(const char* command);

}
