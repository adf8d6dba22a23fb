// The simulation's processor: the class a test gives the machine.
#include "platform/processor.h"

#include "platform/sim/machine.h"

bool processor_has_386_registers()
{
    return sim::machine().processor_class >= 3;
}
