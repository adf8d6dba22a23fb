#include "platform/ports.h"

namespace {

// IN AL, DX.
uint8_t in8(uint16_t port);
// clang-format off
#pragma aux in8 = "in al, dx" __parm [__dx] __value [__al] __modify exact [__al]
// clang-format on

// OUT DX, AL.
void out8(uint16_t port, uint8_t value);
// clang-format off
#pragma aux out8 = "out dx, al" __parm [__dx] [__al] __modify exact []
// clang-format on

// IN AX, DX.
uint16_t in16(uint16_t port);
// clang-format off
#pragma aux in16 = "in ax, dx" __parm [__dx] __value [__ax] __modify exact [__ax]
// clang-format on

}

uint8_t port_in8(uint16_t port)
{
    return in8(port);
}

void port_out8(uint16_t port, uint8_t value)
{
    out8(port, value);
}

uint16_t port_in16(uint16_t port)
{
    return in16(port);
}
