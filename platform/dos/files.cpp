#include "platform/files.h"

#include "platform/dos/dos_call.h"
#include "platform/dos/near_data.h"

namespace {

// INT 21h AH = 3Ch, CX = attributes, DS:DX = path: AX = handle.
uint32_t create_file(const char* path, uint16_t attributes);
// clang-format off
#pragma aux create_file = \
    "mov ah, 3Ch" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__dx] [__cx] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

// INT 21h AH = 40h, BX = handle, CX = count, segment:DX = data: AX = bytes
// written.
uint32_t write_file(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
// clang-format off
#pragma aux write_file = \
    "push ds" \
    "mov ds, ax" \
    "mov ah, 40h" \
    "int 21h" \
    "pop ds" \
    "sbb dx, dx" \
    __parm [__bx] [__ax] [__dx] [__cx] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

// INT 21h AX = 4200h, BX = handle, CX:DX = offset: the file pointer to
// offset bytes from the start. DX:AX come back as the new position, which
// the caller knows already; DX is then the carry as elsewhere.
uint32_t seek_from_start(uint16_t handle, uint16_t high, uint16_t low);
// clang-format off
#pragma aux seek_from_start = \
    "mov ax, 4200h" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__bx] [__cx] [__dx] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

// INT 21h AH = 3Eh, BX = handle.
uint32_t close_file(uint16_t handle);
// clang-format off
#pragma aux close_file = \
    "mov ah, 3Eh" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__bx] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

// INT 21h AH = 41h, DS:DX = path.
uint32_t delete_file(const char* path);
// clang-format off
#pragma aux delete_file = \
    "mov ah, 41h" \
    "int 21h" \
    "sbb dx, dx" \
    __parm [__dx] \
    __value [__dx __ax] \
    __modify exact [__ax __dx]
// clang-format on

// INT 21h AX = 4300h, DS:DX = path: CX = attributes (answered in BX).
uint32_t get_attributes(const char* path, uint16_t* attributes);
// clang-format off
#pragma aux get_attributes = \
    "push bx" \
    "mov ax, 4300h" \
    "xor cx, cx" \
    "int 21h" \
    "pop bx" \
    "mov [bx], cx" \
    "sbb dx, dx" \
    __parm [__dx] [__bx] \
    __value [__dx __ax] \
    __modify exact [__ax __cx __dx]
// clang-format on

}

uint16_t dos_create_file(const char* path, uint16_t attributes, uint16_t* handle)
{
    uint32_t answer = create_file(path, attributes);
    if (!dos_call::failed(answer)) {
        *handle = dos_call::ax(answer);
    }
    return dos_call::error(answer);
}

uint16_t dos_write_far(uint16_t handle, FarPtr data, uint16_t count, uint16_t* written)
{
    uint32_t answer = write_file(handle, data.segment, data.offset, count);
    *written = dos_call::failed(answer) ? 0 : dos_call::ax(answer);
    return dos_call::error(answer);
}

uint16_t dos_write_near(uint16_t handle, const void* data, uint16_t count, uint16_t* written)
{
    return dos_write_far(handle, FarPtr::at(data_segment(), near_offset(data)), count, written);
}

uint16_t dos_seek_from_start(uint16_t handle, uint32_t offset)
{
    return dos_call::error(
        seek_from_start(handle, static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset)));
}

uint16_t dos_close_file(uint16_t handle)
{
    return dos_call::error(close_file(handle));
}

uint16_t dos_delete_file(const char* path)
{
    return dos_call::error(delete_file(path));
}

uint16_t dos_get_attributes(const char* path, uint16_t* attributes)
{
    uint16_t found = 0;
    uint32_t answer = get_attributes(path, &found);
    if (!dos_call::failed(answer)) {
        *attributes = found;
    }
    return dos_call::error(answer);
}
