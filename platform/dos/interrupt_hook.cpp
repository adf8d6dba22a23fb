#include "platform/interrupt_hook.h"

#include "platform/dos/hook_entry.h"

#include "platform/dos_state.h"
#include "platform/process.h"
#include "platform/vectors.h"

#include <i86.h>

// The entry's state (platform/dos/hook_entry.h). The hook's installation
// (startup/hook_setup.cpp) sets it up; what runs while the hook is
// installed, and its removal, are here.
extern "C" {
volatile uint16_t hook_busy;
uint16_t interrupted_sp;
uint16_t interrupted_ss;
uint16_t hook_stack_start;
HookSlot hook_slots[kHookSlots];
HookBody hook_body;
uint8_t hook_current;
volatile uint16_t disk_bios_nesting;
FarPtr previous_disk_bios;
DosExtendedError extended_error;
}

COMPILE_ASSERT(hook_chain::Unchained == 1, hook_entry_compares_the_order_with_1);
COMPILE_ASSERT(hook_chain::PreviousFirst == 2, hook_entry_compares_the_order_with_2);
COMPILE_ASSERT(sizeof(DosExtendedError) == 22, the_parameter_list_of_5d0a);
COMPILE_ASSERT(sizeof(HookSlot) == 6, hook_entry_steps_through_the_slots_by_6);

namespace {

// INT 21h AH = 51h: BX.
uint16_t current_psp();
// clang-format off
#pragma aux current_psp = \
    "mov ah, 51h" \
    "int 21h" \
    __value [__bx] \
    __modify exact [__ax __bx]
// clang-format on

// INT 21h AH = 50h, BX = segment.
void set_current_psp(uint16_t psp);
// clang-format off
#pragma aux set_current_psp = \
    "mov ah, 50h" \
    "int 21h" \
    __parm [__bx] \
    __modify exact [__ax]
// clang-format on

// STI.
void sti();
#pragma aux sti = "sti" __modify exact[]

}

void remove_interrupt_hook()
{
    for (HookSlot* slot = hook_slots; slot != hook_slots + kHookSlots; ++slot) {
        if (slot->number != 0) {
            dos_set_vector(slot->number, slot->previous);
            slot->number = 0;
        }
    }
}

void enable_interrupts_in_body()
{
    sti();
}

uint8_t hooked_interrupt_number()
{
    return hook_current;
}

FarPtr fail_critical_error_address()
{
    return near_code_address(&fail_critical_error);
}

FarPtr ignore_break_address()
{
    return near_code_address(&ignore_break);
}

void unwatch_disk_bios()
{
    dos_set_vector(kDiskBiosInterrupt, previous_disk_bios);
}

uint16_t disk_bios_depth()
{
    return disk_bios_nesting;
}

uint16_t dos_current_psp()
{
    return current_psp();
}

void dos_set_current_psp(uint16_t psp)
{
    set_current_psp(psp);
}

void dos_get_extended_error(DosExtendedError* error)
{
    save_extended_error();
    *error = extended_error;
}

void dos_set_extended_error(const DosExtendedError* error)
{
    extended_error = *error;
    restore_extended_error();
}
