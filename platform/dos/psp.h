// The program segment prefix that DOS builds in front of a program: the
// fields this backend reads. In a .COM it lies at offset 0 of our segment.
#pragma once

#include <stdint.h>

namespace psp {

// The segment of the program's environment block.
const uint16_t kEnvironmentSegment = 0x2C;
// The two default file control blocks, handed on to a program we EXEC.
const uint16_t kFirstFcb = 0x5C;
const uint16_t kSecondFcb = 0x6C;
// The command tail at 80h: the start-up hands it to startup_main
// (startup/set_up.asm).

}
