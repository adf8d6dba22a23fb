// The simulated DOS process services: our segment, the environment, EXEC
// and the main stack. Only tests include this header.
#pragma once

#include "platform/far.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Process {
    uint16_t program_segment = 0x1000;

    // "NAME=value" strings of our environment block.
    std::vector<std::string> environment = { "COMSPEC=A:\\COMMAND.COM", "PATH=A:\\" };

    // EXEC: what was run, with the command tail it got and the environment
    // DOS copied for it from ours (the parameter block names none).
    struct ExecCall {
        std::string program;
        std::vector<uint8_t> environment;
        std::vector<uint8_t> command_tail;
    };
    std::vector<ExecCall> exec_calls;
    // Runs as the child program; answers the DOS error of the EXEC (0: ran).
    std::function<uint16_t()> child;

    // The stack pointer this far above the main stack's base (PICTAKE's
    // 1536-byte main stack).
    uint16_t main_stack_size = 1536;
};

Process& process();
// Resets these and the interrupt hook (platform/sim/interrupt_hook.h).
void reset_process();

}
