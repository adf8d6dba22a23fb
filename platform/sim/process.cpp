#include "platform/sim/process.h"

#include "platform/memory.h"
#include "platform/process.h"
#include "platform/sim/interrupt_hook.h"
#include "platform/sim/machine.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

Process the_process;
std::vector<uint8_t> stack_area;

void write_environment()
{
    // The environment block lives in simulated memory at 0800:0000.
    uint16_t at = 0;
    for (const std::string& entry : the_process.environment) {
        for (char c : entry) {
            poke8(0x0800, at++, static_cast<uint8_t>(c));
        }
        poke8(0x0800, at++, 0);
    }
    poke8(0x0800, at, 0);
}

}

Process& process()
{
    return the_process;
}

void reset_process()
{
    the_process = Process();
    std::fill(stack_area.begin(), stack_area.end(), 0);
    reset_interrupt_hook();
}

}

using sim::the_process;

uint16_t program_segment()
{
    return the_process.program_segment;
}

FarPtr program_environment()
{
    sim::write_environment();
    return FarPtr::at(0x0800, 0);
}

uint16_t dos_exec(const char* program, const void* command_tail)
{
    sim::Process::ExecCall call;
    call.program = program;
    // DOS copies our environment block, up to its empty string.
    const uint8_t* env = sim::linear(program_environment());
    size_t length = 0;
    while (env[length] != 0 || env[length + 1] != 0) {
        ++length;
    }
    call.environment.assign(env, env + length + 2);
    const uint8_t* tail = static_cast<const uint8_t*>(command_tail);
    call.command_tail.assign(tail, tail + tail[0] + 2);
    the_process.exec_calls.push_back(call);
    return the_process.child ? the_process.child() : 0;
}

uint8_t* main_stack_base()
{
    // Allocated once: the handler keeps pointers into it between tests.
    if (sim::stack_area.empty()) {
        sim::stack_area.assign(0x10000, 0);
    }
    return sim::stack_area.data();
}

uintptr_t stack_pointer()
{
    return reinterpret_cast<uintptr_t>(main_stack_base()) + the_process.main_stack_size;
}
