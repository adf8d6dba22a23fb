// The simulated PC-98's side of platform/startup/dos_info.h.
#include "platform/startup/dos_info.h"

#include "platform/sim/machine.h"

uint16_t dos_version()
{
    return sim::machine().dos_version;
}

FarPtr dos_dbcs_table()
{
    sim::Machine& m = sim::machine();
    ++m.dbcs_calls;
    FarPtr at = FarPtr::at(0x00F0, 0);
    for (size_t i = 0; i < m.dbcs_table.size() && i < 0x100; ++i) {
        *sim::linear(far_add(at, static_cast<uint16_t>(i))) = m.dbcs_table[i];
    }
    return at;
}
