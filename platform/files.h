// DOS file services. Every function answers 0 on success or the DOS error code
// (AX with carry set), except where noted. Paths are NUL-terminated ASCIIZ
// strings in the program's data segment.
#pragma once

#include "platform/far.h"

#include <stdint.h>

namespace dos_error {
const uint16_t kFileNotFound = 2;
const uint16_t kPathNotFound = 3;
const uint16_t kTooManyOpenFiles = 4;
const uint16_t kAccessDenied = 5;
const uint16_t kInvalidHandle = 6;
const uint16_t kNotEnoughMemory = 8;
const uint16_t kInvalidDrive = 15;
}

const uint16_t kAttributeReadOnly = 0x01;
const uint16_t kAttributeDirectory = 0x10;

// INT 21h, AH = 3Ch, CX = attributes: creates or truncates a file.
uint16_t dos_create_file(const char* path, uint16_t attributes, uint16_t* handle);
// INT 21h, AH = 40h, BX = handle, CX = count, DS:DX = data. *written gets AX.
uint16_t dos_write_near(uint16_t handle, const void* data, uint16_t count, uint16_t* written);
uint16_t dos_write_far(uint16_t handle, FarPtr data, uint16_t count, uint16_t* written);
// INT 21h, AX = 4200h, BX = handle, CX:DX = offset: moves the file pointer
// to offset bytes from the start of the file; the next write goes there.
uint16_t dos_seek_from_start(uint16_t handle, uint32_t offset);
// INT 21h, AH = 3Eh.
uint16_t dos_close_file(uint16_t handle);
// INT 21h, AH = 41h, DS:DX = path: deletes a file (closed).
uint16_t dos_delete_file(const char* path);
// INT 21h, AX = 4300h: the attributes of a file or directory into *attributes.
uint16_t dos_get_attributes(const char* path, uint16_t* attributes);
