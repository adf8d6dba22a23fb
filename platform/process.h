// Running another program, and the main stack that waits meanwhile.
#pragma once

#include "platform/far.h"

#include <stdint.h>

// The program's own segment (CS = DS = SS in a .COM).
uint16_t program_segment();

// The program's environment block (PSP:2Ch): NUL-terminated "NAME=value"
// strings, ended by an empty string.
FarPtr program_environment();

// Loads and runs program (INT 21h, AX = 4B00h) with command_tail (length
// byte, text, CR; in our segment) as its command tail and a copy of our
// environment, which DOS makes itself (environment segment 0 in the
// parameter block: no size limit of ours). The default FCBs are our own
// (PSP:5Ch and 6Ch). Answers 0 when the program ran (whatever its own
// status), else the DOS error. All our registers, the stack and the segment
// registers are kept across the run.
uint16_t dos_exec(const char* program, const void* command_tail);

// The current stack pointer.
uintptr_t stack_pointer();

// The lowest byte of the main stack, right after our static data. While the
// program waits inside an EXEC its stack holds only the frames down to that
// call, far above this end: an interrupt handler of ours may take the bottom
// of the stack as its own then.
uint8_t* main_stack_base();
