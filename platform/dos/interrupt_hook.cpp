#include "platform/interrupt_hook.h"

#include "platform/process.h"
#include "platform/vectors.h"

// A stack pointer as LSS loads it: 32-bit offset, then segment.
struct StackPointer {
    uint32_t offset;
    uint16_t segment;
} __attribute__((packed));
static_assert(sizeof(StackPointer) == 6, "the m16:32 operand of LSS");

// The entry's state, shared with hotkey_entry.S.
extern "C" {
// 1 while the body runs on its stack. Set and cleared by the entry.
volatile uint16_t hook_busy;
// The interrupted code's SS:ESP while the body runs on its own stack.
StackPointer interrupted_stack;
// Where the body's stack starts, in our segment.
StackPointer hook_stack_start;
// The vector that was there before ours; the entry chains to it.
FarPtr previous_vector;
// The body the entry calls, and what it does afterwards (hook_chain::Order).
HookBody hook_body;
uint16_t hook_chain_order;
uint8_t hook_number;

void hotkey_interrupt();
void fail_critical_error();
}

static_assert(hook_chain::Unchained == 1, "hotkey_entry.S compares hook_chain_order with 1");

namespace {

FarPtr near_code_address(void (*function)())
{
    return FarPtr::at(program_segment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(function)));
}

}

void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size)
{
    hook_body = body;
    hook_chain_order = static_cast<uint16_t>(order);
    hook_number = number;
    hook_stack_start.offset
        = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(stack_area) + stack_size - 4) & ~3u);
    hook_stack_start.segment = program_segment();
    previous_vector = dos_get_vector(number);
    dos_set_vector(number, near_code_address(&hotkey_interrupt));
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
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\t"
                 "movb $0x34, %%ah\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %w0\n\t"
                 "popw %%es"
                 : "=r"(segment), "=b"(offset)
                 :
                 : "ax", "cc", "memory");
    return FarPtr::at(segment, offset);
}
