// One interrupt vector taken over by a body of ours, and the DOS state the
// body needs to know about.
//
// The platform owns the entry and its state (busy flag, the interrupted
// code's stack, the body's stack, the previous vector, the hooked number);
// the caller hands it the body to run. On DOS the entry is assembly
// (platform/dos/hook_entry.asm): it saves every register of the interrupted
// code, and unless a body is already running it switches to the body's stack
// (SS and SP with interrupts disabled, so none comes between them), calls
// the body, and switches back. What happens with the previous handler is the
// chaining order below. An occurrence that finds the body running goes on as
// if the body were empty; so does one that finds the interrupted code on our
// own stack at or below the body's starting point (the body's stack is the
// main stack's bottom).
#pragma once

#include "platform/far.h"

#include <stdint.h>

namespace hook_chain {
enum Order {
    // The body, then a far jump to the previous handler with every register
    // and the stack as on entry: for software interrupts (INT 28h and the
    // like), whose handler then returns to the interrupted code itself.
    PreviousAfterBody,
    // The body, then IRET: the previous handler never runs (INT 5, which the
    // COPY key raises).
    Unchained,
    // For the IRQ vectors (08h-0Fh on the master 8259, 10h-17h on the
    // slave): the previous handler first, called as an interrupt (PUSHF, far
    // CALL) so that it serves the device and acknowledges the 8259; then
    // the body with interrupts enabled; then IRET. A capture before the
    // end-of-interrupt would keep every interrupt of lower priority out, the
    // disk's among them, for as long as it writes.
    PreviousFirst
};
}

// The body: runs on the stack given to install_interrupt_hook with DS = ES =
// SS = our segment, the direction flag clear and interrupts as the interrupt
// left them (disabled), except with PreviousFirst (enabled).
typedef void (*HookBody)();

// The installation (install_interrupt_hook, watch_disk_bios,
// dos_indos_flag_address) runs once, before the hook is needed: on DOS it is
// start-up code (platform/dos/startup/hook_setup.cpp); the rest stays in
// memory while the hook is installed.
//
// Points interrupt number at the entry (INT 21h, AH = 25h) after keeping the
// vector that was there (INT 21h, AH = 35h). The body's stack is the
// stack_size bytes at stack_area; it starts 4 bytes below their top, aligned
// down to 4 bytes. @pre no hook is installed; stack_area stays valid until
// remove_interrupt_hook.
void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size);
// Puts the previous vector back (INT 21h, AH = 25h), whatever the vector
// holds by then. @pre a hook is installed.
void remove_interrupt_hook();
// The vector that was there before ours; valid while the hook is installed.
FarPtr hook_previous_vector();
// The hooked interrupt's number; valid while the hook is installed.
uint8_t hooked_interrupt_number();

// An INT 24h handler that answers "fail" (AL = 3) without asking the user.
FarPtr fail_critical_error_address();
// An INT 23h handler that ignores Ctrl-C and Ctrl-Break (IRET: DOS carries
// on with the call it was in).
FarPtr ignore_break_address();

// INT 1Bh (the disk BIOS) watched while resident: a small handler of ours
// counts how deep callers are inside it and passes every call on.
// watch_disk_bios keeps the vector and sets ours (INT 21h 35h/25h);
// unwatch_disk_bios puts the kept one back, whatever the vector then holds.
void watch_disk_bios();
void unwatch_disk_bios();
// Callers inside INT 1Bh at this moment (0: nobody).
uint16_t disk_bios_depth();

// INT 21h, AH = 34h: ES:BX, the address of the InDOS flag.
FarPtr dos_indos_flag_address();
