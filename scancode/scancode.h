// scancode: lists the PC-98 key codes held at each moment, until ESC.
#pragma once

#include <stdint.h>

const uint16_t kKeyCodeCount = 128;

// One byte per key code 00h to 7Fh: 1 when held at the latest poll.
extern uint8_t current_keys[kKeyCodeCount];
// The state last reported (at first, the state of the first poll).
extern uint8_t previous_keys[kKeyCodeCount];

// Polls every key code in ascending order, one key_is_down call each.
void read_key_states(uint8_t* states);

// Runs scancode: 0 after ESC, -1 (exit status 255) when not on a PC-98.
int16_t scancode_main(int argc, char** argv);
