#include "platform/interrupt_hook.h"

#include "platform/dos/dos_call.h"

#include "platform/dos_state.h"
#include "platform/process.h"
#include "platform/vectors.h"

#include <i86.h>

// The entry's state, shared with hook_entry.asm.
extern "C" {
// 1 while the body runs on its stack. Set and cleared by the entry.
volatile uint16_t hook_busy;
// The interrupted code's SS:SP while the body runs on its own stack.
uint16_t interrupted_sp;
uint16_t interrupted_ss;
// Where the body's stack starts (SP), in our segment.
uint16_t hook_stack_start;
// The vector that was there before ours; the entry chains to it.
FarPtr previous_vector;
// The body the entry calls, and what it does afterwards (hook_chain::Order).
HookBody hook_body;
uint16_t hook_chain_order;
uint8_t hook_number;
// How deep callers are inside INT 1Bh, and the vector disk_bios_watch
// passes the calls to.
volatile uint16_t disk_bios_nesting;
FarPtr previous_disk_bios;
// The parameter list of INT 21h 5D0Ah, filled by save_extended_error.
DosExtendedError extended_error;

void hook_interrupt();
void fail_critical_error();
void ignore_break();
void disk_bios_watch();
void save_extended_error();
void restore_extended_error();
}

COMPILE_ASSERT(hook_chain::Unchained == 1, hook_entry_compares_the_order_with_1);
COMPILE_ASSERT(hook_chain::PreviousFirst == 2, hook_entry_compares_the_order_with_2);
COMPILE_ASSERT(sizeof(DosExtendedError) == 22, the_parameter_list_of_5d0a);

namespace {

FarPtr near_code_address(void (*function)())
{
    return FarPtr::at(program_segment(), reinterpret_cast<uint16_t>(function));
}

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

// INT 21h AH = 30h: AL major, AH minor (BX and CX hold the OEM's numbers).
uint16_t version();
// clang-format off
#pragma aux version = \
    "mov ah, 30h" \
    "int 21h" \
    "xchg al, ah" \
    __value [__ax] \
    __modify exact [__ax __bx __cx]
// clang-format on

const uint8_t kDiskBiosInterrupt = 0x1B;

}

void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size)
{
    hook_body = body;
    hook_chain_order = static_cast<uint16_t>(order);
    hook_number = number;
    hook_stack_start = static_cast<uint16_t>((reinterpret_cast<uint16_t>(stack_area) + stack_size - 4) & ~3u);
    previous_vector = dos_get_vector(number);
    dos_set_vector(number, near_code_address(&hook_interrupt));
}

void remove_interrupt_hook()
{
    dos_set_vector(hook_number, previous_vector);
}

FarPtr hook_previous_vector()
{
    return previous_vector;
}

uint8_t hooked_interrupt_number()
{
    return hook_number;
}

FarPtr fail_critical_error_address()
{
    return near_code_address(&fail_critical_error);
}

FarPtr dos_indos_flag_address()
{
    return dos_call::far_answer(0x34);
}

FarPtr ignore_break_address()
{
    return near_code_address(&ignore_break);
}

void watch_disk_bios()
{
    disk_bios_nesting = 0;
    previous_disk_bios = dos_get_vector(kDiskBiosInterrupt);
    dos_set_vector(kDiskBiosInterrupt, near_code_address(&disk_bios_watch));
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

uint16_t dos_version()
{
    return version();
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
