// The installation of the interrupt hook (platform/interrupt_hook.h), which
// runs once, before the hook is needed; what runs while it is installed,
// and its removal, are in platform/interrupt_hook.h.
#pragma once

#include "platform/interrupt_hook.h"

#include <stdint.h>

// Points interrupt number at the entry (INT 21h, AH = 25h) after keeping the
// vector that was there (INT 21h, AH = 35h). The body's stack is the
// stack_size bytes at stack_area; it starts 4 bytes below their top, aligned
// down to 4 bytes. @pre no hook is installed; stack_area stays valid until
// remove_interrupt_hook.
void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size);

// Points another vector at the same body, with its own order and previous
// vector (kept, and put back by remove_interrupt_hook). @pre
// install_interrupt_hook ran; fewer than kHookSlots vectors are hooked.
void add_interrupt_hook(uint8_t number, hook_chain::Order order);

// Starts the INT 1Bh watch (disk_bios_depth): keeps the vector and sets ours
// (INT 21h 35h/25h); unwatch_disk_bios ends it.
void watch_disk_bios();

// INT 21h, AH = 34h: ES:BX, the address of the InDOS flag.
FarPtr dos_indos_flag_address();
