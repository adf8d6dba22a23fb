#include "platform/files.h"

namespace {

uint16_t near_offset(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

}

uint16_t dos_create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    uint16_t ax = 0x3C00;
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry), "+c"(attributes)
                 : "d"(near_offset(path))
                 : "memory");
    if (carry) {
        return ax;
    }
    *handle = ax;
    return 0;
}

uint16_t dos_write_near(uint16_t handle, const void* data, uint16_t count, uint16_t* written)
{
    uint16_t ax = 0x4000;
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry), "+c"(count)
                 : "b"(handle), "d"(near_offset(data))
                 : "memory");
    if (carry) {
        *written = 0;
        return ax;
    }
    *written = ax;
    return 0;
}

uint16_t dos_write_far(uint16_t handle, FarPtr data, uint16_t count, uint16_t* written)
{
    uint16_t ax = 0x4000;
    bool carry;
    asm volatile("pushw %%ds\n\t"
                 "movw %w4, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax), "=@ccc"(carry), "+c"(count)
                 : "b"(handle), "r"(data.segment), "d"(data.offset)
                 : "memory");
    if (carry) {
        *written = 0;
        return ax;
    }
    *written = ax;
    return 0;
}

uint16_t dos_seek_from_start(uint16_t handle, uint32_t offset)
{
    uint16_t ax = 0x4200;
    uint16_t dx = static_cast<uint16_t>(offset);
    bool carry;
    // DX:AX comes back as the new position, which the caller knows already.
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry), "+d"(dx)
                 : "b"(handle), "c"(static_cast<uint16_t>(offset >> 16))
                 : "memory");
    return carry ? ax : 0;
}

uint16_t dos_close_file(uint16_t handle)
{
    uint16_t ax = 0x3E00;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "b"(handle) : "memory");
    return carry ? ax : 0;
}

uint16_t dos_get_attributes(const char* path, uint16_t* attributes)
{
    uint16_t ax = 0x4300;
    uint16_t cx = 0;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry), "+c"(cx) : "d"(near_offset(path)) : "memory");
    if (carry) {
        return ax;
    }
    *attributes = cx;
    return 0;
}

uint8_t dos_current_drive()
{
    uint16_t ax = 0x1900;
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return static_cast<uint8_t>(ax);
}

uint16_t dos_current_directory(uint8_t drive, char* buffer64)
{
    uint16_t ax = 0x4700;
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(carry)
                 : "d"(static_cast<uint16_t>(drive)), "S"(near_offset(buffer64))
                 : "memory");
    return carry ? ax : 0;
}
