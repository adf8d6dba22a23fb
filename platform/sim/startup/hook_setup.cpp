// The simulated PC-98's side of platform/startup/hook_setup.h: the entry's
// state in sim::InterruptHook (platform/sim/interrupt_hook.h).
#include "platform/startup/hook_setup.h"

#include "platform/sim/interrupt_hook.h"
#include "platform/vectors.h"

void install_interrupt_hook(
    uint8_t number, HookBody body, hook_chain::Order order, uint8_t* stack_area, uint16_t stack_size)
{
    sim::InterruptHook& hook = sim::interrupt_hook();
    hook.number = number;
    hook.body = body;
    hook.order = order;
    hook.stack_area = stack_area;
    hook.stack_size = stack_size;
    hook.previous_vector = dos_get_vector(number);
    hook.current = number;
    dos_set_vector(number, hook.entry);
}

void add_interrupt_hook(uint8_t number, hook_chain::Order order)
{
    sim::InterruptHook& hook = sim::interrupt_hook();
    sim::InterruptHook::Added added;
    added.entry = FarPtr::at(
        hook.entry.segment, static_cast<uint16_t>(hook.entry.offset + 0x10 * (hook.added.size() + 1)));
    added.number = number;
    added.order = order;
    added.previous_vector = dos_get_vector(number);
    hook.added.push_back(added);
    dos_set_vector(number, added.entry);
}

void watch_disk_bios()
{
    sim::InterruptHook& hook = sim::interrupt_hook();
    hook.disk_bios_watched = true;
    hook.previous_disk_bios = dos_get_vector(0x1B);
    dos_set_vector(0x1B, hook.disk_bios_watch);
}

FarPtr dos_indos_flag_address()
{
    return sim::interrupt_hook().indos_flag;
}
