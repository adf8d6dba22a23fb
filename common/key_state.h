// The PC-98 key state.
#pragma once

#include <stdint.h>

// True while the key with PC-98 key code code (00h to 7Fh) is held. One
// key-state sense call of the keyboard BIOS; no DOS call, no state, so it
// may run at interrupt time.
bool key_is_down(uint8_t code);
