#include "runtime/system.h"

#include "platform/memory.h"
#include "platform/process.h"
#include "runtime/string.h"

namespace rt {

namespace {

// No characters, then the CR: the interpreter starts interactively.
const uint8_t kEmptyTail[] = { 0, '\r' };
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

uint16_t run_interpreter()
{
    char program[kMaxProgramPath];
    if (!get_environment("COMSPEC", program, sizeof(program)) || program[0] == 0) {
        return kNoInterpreter;
    }
    return dos_exec(program, kEmptyTail);
}

}
