// Telling the PC-98 series from other machines.
#pragma once

#include <stdint.h>

// The answer of identify_machine. Only NecPc lets either program run; the
// other values are told apart but never acted on.
namespace machine_kind {
enum Value {
    Unrecognised = 0,
    NecPc = 1,
    IbmCompatible = 2,
    IbmVideoMode64or74 = 3,
    IbmDbcsVideoService = 4,
    IbmDbcsBiosFlag = 5
};
}
typedef machine_kind::Value MachineKind;

// Classifies the machine by probes of the BIOS data area, the video BIOS,
// DOS (the DBCS table) and the vectors of DBh to DDh, in a fixed order.
// Calls DOS: only at program start, before any interrupt is hooked.
MachineKind identify_machine();
