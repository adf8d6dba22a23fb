// Every object of the simulated PC-98 and nothing of the programs: linking
// this proves that the simulated machine needs no program symbol. It raises
// an interrupt through a hook whose body is its own.
#include "platform/sim/interrupt_hook.h"
#include "platform/sim/machine.h"
#include "platform/sim/process.h"
#include "platform/startup/hook_setup.h"

namespace {

int body_runs;

void count_run()
{
    ++body_runs;
}

uint8_t stack_area[64];

}

int main()
{
    sim::reset();
    sim::reset_process();
    sim::set_vector(0x28, 0xF000, 0x2828);
    install_interrupt_hook(0x28, &count_run, hook_chain::PreviousAfterBody, stack_area, sizeof(stack_area));
    sim::raise_interrupt(0x28);
    remove_interrupt_hook();
    sim::raise_interrupt(0x28);
    bool chained_twice = sim::interrupt_hook().chained.size() == 2;
    return body_runs == 1 && chained_twice ? 0 : 1;
}
