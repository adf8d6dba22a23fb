// What the hotkey handler keeps while the hook is installed. It stays in
// memory with the handler (pictake/hotkey.cpp); install_hotkey_hook
// (pictake/startup/hotkey_setup.h), which runs once before the interpreter
// starts, sets it up.
#pragma once

#include "pictake/capture.h"
#include "pictake/hotkey.h"
#include "platform/far.h"

#include <stdint.h>

// INT 5, which the COPY key raises: with it every occurrence captures.
const uint8_t kCopyKeyInterrupt = 5;

// One capture a press: a press is Taken once a capture has been made in it
// (saved or not), Skipped while every occurrence in it found DOS, the disk
// BIOS or the stack guard in the way; an occurrence that finds the hotkey
// up ends it (Released).
namespace press {
enum State { Released, Skipped, Taken };
}

struct HotkeyState {
    // The run's context, which the captures use.
    CaptureContext* context;
    HotkeyCounts counts;
    FarPtr indos_flag;
    // The critical-error flag of DOS 3 and later is the byte before InDOS.
    FarPtr critical_error_flag;
    bool stack_guard_touched;
    press::State press_state;
    // DOS 3.10 and later: the extended error information is kept around a
    // save.
    bool keeps_extended_error;
};
extern HotkeyState hotkey_state;

// The hook's body: a capture when the hotkey is held (with interrupt 5,
// always) and DOS, the disk BIOS and the stack guard let it.
void hotkey_interrupt_body();
