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
// The keyboard interrupt (IRQ 1), and what -game hooks besides: the CRT
// BIOS, which games call once a frame, and DOS's idle call.
const uint8_t kKeyboardInterrupt = 0x09;
const uint8_t kCrtBiosInterrupt = 0x18;
const uint8_t kDosIdleInterrupt = 0x28;
// The PC-98's IRQ vectors: 08h-0Fh the master 8259, 10h-17h the slave.
const uint8_t kFirstIrqVector = 0x08;
const uint8_t kLastIrqVector = 0x17;

// One capture a press: a press is Taken once a capture has been made in it
// (saved or not), Skipped while every occurrence in it found DOS, the disk
// BIOS or the stack guard in the way; it ends (Released) once the hotkey has
// stayed up across kReleaseRetraces starts of vertical retrace, which the
// first occurrence that finds it up waits for (hotkey.cpp says why).
namespace press {
enum State { Released, Skipped, Taken };
}

// Starts of vertical retrace the hotkey must stay up across for its press to
// end: at 56.4 Hz one to two frames, 18 to 35 ms, where the keyboard's
// repeat lets it up for the time of one byte on its line (0.6 ms).
const uint8_t kReleaseRetraces = 2;
// Status reads that wait makes at most (each with a key sense): far more
// than two frames take on any machine, unless the retrace bit never changes.
const uint16_t kReleaseWaitReads = 0xFFFF;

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
