#include "platform/sim/interrupt_hook.h"

#include "platform/vectors.h"

namespace sim {

namespace {

InterruptHook the_hook;

}

InterruptHook& interrupt_hook()
{
    return the_hook;
}

void reset_interrupt_hook()
{
    the_hook = InterruptHook();
}

void raise_interrupt(uint8_t number)
{
    FarPtr vector = dos_get_vector(number);
    hook_chain::Order order = the_hook.order;
    uint8_t hooked = the_hook.number;
    bool ours = far_equal(vector, the_hook.entry);
    for (const InterruptHook::Added& added : the_hook.added) {
        if (far_equal(vector, added.entry)) {
            ours = true;
            order = added.order;
            hooked = added.number;
        }
    }
    if (!ours) {
        the_hook.chained.push_back(number);
        return;
    }
    // An IRQ vector: the previous handler first, as an interrupt.
    if (order == hook_chain::PreviousFirst) {
        the_hook.chained.push_back(number);
        the_hook.trace += 'P';
    }
    // The entry: a nested occurrence during the body only passes on.
    if (!the_hook.busy) {
        the_hook.busy = true;
        the_hook.current = hooked;
        bool enabled = the_hook.interrupts_enabled;
        if (order == hook_chain::PreviousFirst) {
            the_hook.interrupts_enabled = true;
            the_hook.trace += 'I';
        }
        the_hook.trace += 'B';
        the_hook.body();
        the_hook.interrupts_enabled = enabled;
        the_hook.busy = false;
    }
    if (order != hook_chain::PreviousAfterBody) {
        ++the_hook.returned_directly;
        the_hook.trace += 'R';
        return;
    }
    the_hook.chained.push_back(number);
    the_hook.trace += 'P';
}

}

using sim::the_hook;

void remove_interrupt_hook()
{
    dos_set_vector(the_hook.number, the_hook.previous_vector);
    for (const sim::InterruptHook::Added& added : the_hook.added) {
        dos_set_vector(added.number, added.previous_vector);
    }
    the_hook.added.clear();
}

void enable_interrupts_in_body()
{
    the_hook.interrupts_enabled = true;
}

uint8_t hooked_interrupt_number()
{
    return the_hook.current;
}

FarPtr fail_critical_error_address()
{
    return the_hook.fail_critical_error;
}

FarPtr ignore_break_address()
{
    return the_hook.ignore_break;
}

void unwatch_disk_bios()
{
    the_hook.disk_bios_watched = false;
    dos_set_vector(0x1B, the_hook.previous_disk_bios);
}

uint16_t disk_bios_depth()
{
    return the_hook.disk_bios_depth;
}
