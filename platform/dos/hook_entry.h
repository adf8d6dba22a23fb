// What hook_entry.asm shares with the C++ of the hook: the entry's state
// (defined in interrupt_hook.cpp, with the code that stays in memory while
// the hook is installed) and the entry points. The hook's installation
// (startup/hook_setup.cpp) runs once at start and sets them up.
#pragma once

#include "platform/dos_state.h"
#include "platform/far.h"
#include "platform/interrupt_hook.h"
#include "platform/process.h"

#include <stdint.h>

extern "C" {
// 1 while the body runs on its stack. Set and cleared by the entry.
extern volatile uint16_t hook_busy;
// The interrupted code's SS:SP while the body runs on its own stack.
extern uint16_t interrupted_sp;
extern uint16_t interrupted_ss;
// Where the body's stack starts (SP), in our segment.
extern uint16_t hook_stack_start;
// One hooked vector: the vector that was there before ours, which the entry
// chains to, what it does with it (hook_chain::Order), and the number
// (0: the slot is free). hook_entry.asm reads it at these offsets.
struct HookSlot {
    FarPtr previous;
    uint8_t order;
    uint8_t number;
};
extern HookSlot hook_slots[kHookSlots];
// The body every slot's entry calls, and the number of the vector whose
// occurrence it serves (set by the entry).
extern HookBody hook_body;
extern uint8_t hook_current;
// How deep callers are inside INT 1Bh, and the vector disk_bios_watch
// passes the calls to.
extern volatile uint16_t disk_bios_nesting;
extern FarPtr previous_disk_bios;
// The parameter list of INT 21h 5D0Ah, filled by save_extended_error.
extern DosExtendedError extended_error;

void hook_interrupt();
void hook_interrupt_1();
void hook_interrupt_2();
void fail_critical_error();
void ignore_break();
void disk_bios_watch();
void save_extended_error();
void restore_extended_error();
}

// INT 1Bh: the disk BIOS, which disk_bios_watch counts the callers of.
const uint8_t kDiskBiosInterrupt = 0x1B;

// An entry point of ours as a vector: our segment and its offset.
inline FarPtr near_code_address(void (*function)())
{
    return FarPtr::at(program_segment(), reinterpret_cast<uint16_t>(function));
}
