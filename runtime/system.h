// Running the command interpreter, and the environment it is found in.
#pragma once

#include <stdint.h>

namespace rt {

// Reads the value of the environment variable name (exact, upper-case) into
// value; answers false when it is not set or does not fit.
bool get_environment(const char* name, char* value, uint16_t size);

// Runs the command interpreter that COMSPEC names with an empty command
// tail, so that it starts interactively. DOS gives it a copy of our
// environment, whatever its size. Answers 0 when the interpreter ran,
// whatever its own exit code; else why it did not: kNoInterpreter when
// COMSPEC is not set (or empty), else the DOS error of the EXEC (2 file not
// found, 8 not enough memory, ...).
const uint16_t kNoInterpreter = 0xFFFF;
uint16_t run_interpreter();

}
