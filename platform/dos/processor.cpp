#include "platform/processor.h"

#include <stdint.h>

// Set by the start-up (startup/set_up.asm) before any C++ runs: 0 for an
// 8086 or 8088, 1 for an 80186, 80188, V20 or V30, 2 for an 80286, 3 for an
// 80386 or later.
extern "C" uint8_t processor_class;

bool processor_has_386_registers()
{
    return processor_class >= 3;
}
