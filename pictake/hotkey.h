// The hotkey handler: captures the screen from inside the hooked interrupt
// whenever every key of the hotkey list is held (with interrupt 5, always).
#pragma once

#include "pictake/capture.h"
#include "pictake/settings.h"
#include "platform/process.h"

#include <stdint.h>

// True when every code of the list is held, testing up to the first that is
// not; false for an empty list.
bool all_hotkeys_held(const HotkeyList& list);

// Images saved, and presses of the hotkey that wrote no file (the save
// failed, or DOS or the disk BIOS was busy for the whole press). A press
// counts once: after a capture, saved or not, the next one needs an
// occurrence of the interrupt that found the hotkey up. With interrupt 5
// every occurrence counts.
struct HotkeyCounts {
    uint16_t saved;
    uint16_t unsaved;
};
// Puts the old vector back, whatever the vector holds now, and INT 1Bh's
// (install_hotkey_hook, pictake/startup/hotkey_setup.h, installed them).
void remove_hotkey_hook();
// What the hook did since it was installed.
const HotkeyCounts& hotkey_counts();

// The handler's own stack: the bottom kHandlerStackSize bytes of the main
// stack (main_stack_base, platform/process.h), which the main program does
// not reach while the hook is installed: it then waits inside the EXEC of
// the interpreter, 216 bytes deep (measured with PICSTACK), and the main
// stack is 1536 bytes (the Makefile's PICTAKE_STACK_BYTES), which leaves
// 296 bytes between the two for interrupts that come in on the main stack
// around the EXEC; if they nest deeper, the hook's entry passes its
// interrupt on without the body (platform/dos/entry/crt0.asm says more).
// A capture with both layers used 268 bytes of the handler's stack in the
// emulator (246 with -rle), whose BIOS and DOS run natively and take almost
// none, and 292 with the timer (IRQ 0) under REALDOS, whose occurrences
// during the capture come in on it; the size leaves about 610 bytes more for
// a real machine's BIOS, DOS and nested hardware interrupts above the guard.
// A 480-line screen takes about 176 more (its line 409 keeps 256 bytes of a
// line on the stack: 484 against 308 on the main stack with -now), which
// leaves about 430.
// The guard at the bottom is checked after every capture; once it has been
// touched the handler captures no more rather than risk writing below the
// area.
const uint16_t kHandlerStackSize = 1024;
const uint16_t kHandlerStackGuard = 128;
inline uint8_t* handler_stack()
{
    return main_stack_base();
}
// The pattern the area is filled with when the hook is installed (the
// measurement build's start-up fills the whole main stack with it too).
const uint8_t kStackPattern = 0xA5;
// How many bytes of the handler's stack the captures have used so far.
uint16_t handler_stack_used();

#ifdef PICTAKE_REPORT_CAPTURE_TICKS
// For the benchmark: how long the first and the last capture took, from the
// hotkey body's start to its end, in ticks of the 307.2 kHz time-stamp counter.
struct CaptureTicks {
    uint32_t first;
    uint32_t last;
    uint16_t count;
};
const CaptureTicks& hotkey_capture_ticks();
#endif

// Whether DOS may be called at this moment: InDOS at most 1 inside INT 28h
// (DOS raises it from its own input wait), 0 for any other interrupt, and no
// critical error being handled.
bool dos_calls_allowed(uint8_t indos, uint8_t critical_error, uint16_t interrupt_number);
