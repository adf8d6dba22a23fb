#include "runtime/system.h"

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "runtime/string.h"

namespace rt {

namespace {

uint8_t* heap_end; // null until the first allocation
const uintptr_t kStackReserve = 512;
// A path in DOS is at most 128 bytes with its terminator.
const uint16_t kMaxProgramPath = 128;
// An environment block is at most 32 KiB.
const uint16_t kMaxEnvironment = 0x8000;

char environment_byte(FarPtr environment, uint16_t at)
{
    return static_cast<char>(far_read8(far_add(environment, at)));
}

// Where the string after the one that starts at at begins.
uint16_t next_string(FarPtr environment, uint16_t at)
{
    while (at < kMaxEnvironment && environment_byte(environment, at) != 0) {
        ++at;
    }
    return static_cast<uint16_t>(at + 1);
}

}

uint8_t* near_allocate(uint16_t bytes)
{
    if (heap_end == 0) {
        heap_end = near_heap_start();
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(heap_end);
    uintptr_t end = start + bytes;
    uintptr_t sp = stack_pointer();
    if (sp < kStackReserve || end >= sp - kStackReserve) {
        return 0;
    }
    heap_end = reinterpret_cast<uint8_t*>(end);
    return reinterpret_cast<uint8_t*>(start);
}

void near_release(uint8_t* mark)
{
    if (mark != 0) {
        heap_end = mark;
    }
}

bool get_environment(const char* name, char* value, uint16_t size)
{
    FarPtr environment = program_environment();
    uint16_t name_length = strlen(name);
    for (uint16_t at = 0; at < kMaxEnvironment && environment_byte(environment, at) != 0;
         at = next_string(environment, at)) {
        uint16_t i = 0;
        while (i < name_length && environment_byte(environment, static_cast<uint16_t>(at + i)) == name[i]) {
            ++i;
        }
        if (i < name_length || environment_byte(environment, static_cast<uint16_t>(at + i)) != '=') {
            continue;
        }
        uint16_t from = static_cast<uint16_t>(at + name_length + 1);
        for (uint16_t n = 0; n < size; ++n) {
            value[n] = environment_byte(environment, static_cast<uint16_t>(from + n));
            if (value[n] == 0) {
                return true;
            }
        }
        return false;
    }
    return false;
}

uint16_t run_interpreter(const char* command)
{
    char program[kMaxProgramPath];
    if (!get_environment("COMSPEC", program, sizeof(program)) || program[0] == 0) {
        return kNoInterpreter;
    }
    uint16_t command_length = strlen(command);
    // Length byte, " /C ", the command, CR; DOS allows 126 characters.
    if (command_length > 122) {
        return kCommandTooLong;
    }
    uint8_t* tail = near_allocate(static_cast<uint16_t>(command_length + 6));
    if (tail == 0) {
        return dos_error::kNotEnoughMemory;
    }
    if (command_length == 0) {
        tail[0] = 0;
        tail[1] = '\r';
    } else {
        tail[0] = static_cast<uint8_t>(command_length + 4);
        memcpy(tail + 1, " /C ", 4);
        memcpy(tail + 5, command, command_length);
        tail[5 + command_length] = '\r';
    }
    uint16_t error = dos_exec(program, tail);
    near_release(tail);
    return error;
}

int16_t system(const char* command)
{
    return run_interpreter(command) == 0 ? 0 : -1;
}

}
