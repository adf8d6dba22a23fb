#include "platform/interrupt_hook.h"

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

void hook_interrupt();
void fail_critical_error();
}

COMPILE_ASSERT(hook_chain::Unchained == 1, hook_entry_compares_the_order_with_1);

namespace {

FarPtr near_code_address(void (*function)())
{
    return FarPtr::at(program_segment(), reinterpret_cast<uint16_t>(function));
}

// INT 21h AH = 34h: ES:BX.
void __far* indos_address();
// clang-format off
#pragma aux indos_address = \
    "mov ah, 34h" \
    "int 21h" \
    __value [__es __bx] \
    __modify exact [__ax __bx __es]
// clang-format on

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
    void __far* p = indos_address();
    return FarPtr::at(FP_SEG(p), FP_OFF(p));
}
