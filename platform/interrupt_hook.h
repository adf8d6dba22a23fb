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

// Enables interrupts (STI) for the rest of the body, whatever the order: the
// entry disables them again before it switches back to the interrupted
// code's stack. For a body that waits on what an interrupt changes.
void enable_interrupts_in_body();

// The installation (install_interrupt_hook, watch_disk_bios,
// dos_indos_flag_address) runs once, before the hook is needed, and is in
// platform/startup/hook_setup.h; what follows stays in memory while the hook
// is installed.
//
// Vectors one body may have (install_interrupt_hook's and those added with
// add_interrupt_hook).
const uint16_t kHookSlots = 3;

// Puts every previous vector back (INT 21h, AH = 25h), whatever the vectors
// hold by then. @pre a hook is installed.
void remove_interrupt_hook();
// The number of the vector whose occurrence the body serves; the first
// hooked before any occurrence.
uint8_t hooked_interrupt_number();

// An INT 24h handler that answers "fail" (AL = 3) without asking the user.
FarPtr fail_critical_error_address();
// An INT 23h handler that ignores Ctrl-C and Ctrl-Break (IRET: DOS carries
// on with the call it was in).
FarPtr ignore_break_address();

// INT 1Bh (the disk BIOS) watched while resident: a small handler of ours
// counts how deep callers are inside it and passes every call on.
// watch_disk_bios (platform/startup/hook_setup.h) keeps the vector and sets
// ours; unwatch_disk_bios puts the kept one back, whatever the vector then
// holds.
void unwatch_disk_bios();
// Callers inside INT 1Bh at this moment (0: nobody).
uint16_t disk_bios_depth();
