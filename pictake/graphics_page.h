// The graphics page a capture reads. A double-buffering program leaves the
// processor on the page it draws into, not the one on the screen: the
// capture reaches over to the shown page for its reads and puts the access
// page back afterwards.
#pragma once

#include <stdint.h>

// What reach_shown_page answers when it wrote nothing.
const uint8_t kAccessPageKept = 0xFF;

// When ports A4h and A6h both read back 0 or 1 and differ, sets the access
// page (port A6h) to the shown one and answers the access page it found;
// otherwise writes nothing and answers kAccessPageKept (a port that does not
// read back tells nothing about the pages, and the access page is read as
// before). Never writes port A4h: the screen stays as the program left it.
uint8_t reach_shown_page();
// Puts back the access page that reach_shown_page answered; nothing for
// kAccessPageKept.
void restore_access_page(uint8_t page);
