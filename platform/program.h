// The entries above the platform. The assembly start-up (on DOS
// platform/dos/entry/crt0.asm) calls startup_main, the run-time's
// (runtime/entry/startup_main.cpp), with the command tail that DOS left at
// PSP:80h (the length byte, the text, CR; DOS later uses those bytes as the
// default disk transfer area); startup_main builds argv from it and calls
// program_main, the entry each program defines. The low 8 bits of the
// answer are the exit status.
#pragma once

#include <stdint.h>

extern "C" int startup_main(const uint8_t* command_tail);
int program_main(int argc, char** argv);
