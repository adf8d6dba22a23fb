#include "platform/console.h"

#include <stdint.h>

void console_put_byte(uint8_t byte)
{
    // DOS does not promise to keep AX across INT 29h.
    uint16_t ax = byte;
    asm volatile("int $0x29" : "+a"(ax) : : "cc", "memory");
}

void stdout_write(const char* bytes, uint16_t count)
{
    uint16_t dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes));
    asm volatile("movb $0x40, %%ah\n\t"
                 "int $0x21"
                 : "+c"(count), "+d"(dx)
                 : "b"(static_cast<uint16_t>(1))
                 : "ax", "cc", "memory");
}

bool keyboard_char_waiting()
{
    uint16_t ax = 0x0B00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return (ax & 0xFF) != 0;
}

uint8_t keyboard_read_char()
{
    uint16_t ax = 0x0700;
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return static_cast<uint8_t>(ax);
}
