// The hook's installation, which runs once before the interpreter starts:
// the entry's state is set up here, what runs while the hook is installed
// stays in memory (platform/dos/interrupt_hook.cpp).
#include "platform/startup/hook_setup.h"

#include "platform/dos/dos_call.h"
#include "platform/dos/hook_entry.h"

#include "platform/vectors.h"

void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size)
{
    hook_body = body;
    hook_current = number;
    hook_stack_start = static_cast<uint16_t>((reinterpret_cast<uint16_t>(stack_area) + stack_size - 4) & ~3u);
    add_interrupt_hook(number, order);
}

void add_interrupt_hook(uint8_t number, hook_chain::Order order)
{
    static void (*const entries[kHookSlots])() = { &hook_interrupt, &hook_interrupt_1, &hook_interrupt_2 };
    uint16_t i = 0;
    while (hook_slots[i].number != 0) {
        ++i;
    }
    HookSlot& slot = hook_slots[i];
    slot.order = static_cast<uint8_t>(order);
    slot.previous = dos_get_vector(number);
    slot.number = number;
    dos_set_vector(number, near_code_address(entries[i]));
}

FarPtr dos_indos_flag_address()
{
    return dos_call::far_answer(0x34);
}

void watch_disk_bios()
{
    disk_bios_nesting = 0;
    previous_disk_bios = dos_get_vector(kDiskBiosInterrupt);
    dos_set_vector(kDiskBiosInterrupt, near_code_address(&disk_bios_watch));
}
