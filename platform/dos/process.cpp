#include "platform/process.h"

#include "platform/compile_assert.h"
#include "platform/dos/near_data.h"
#include "platform/dos/psp.h"
#include "platform/memory.h"

// The main stack's lowest byte: the first after the zero-initialised data,
// on a paragraph (entry/crt0.asm).
extern "C" uint8_t main_stack_bottom[];
// INT 21h AX = 4B00h (exec.asm): AX = 0, or the DOS error.
extern "C" uint16_t exec_program(const char* program, const void* parameters);

namespace {

// The EXEC parameter block of INT 21h 4B00h: words only, so no padding.
struct ExecParameters {
    uint16_t environment_segment;
    FarPtr command_tail;
    FarPtr first_fcb;
    FarPtr second_fcb;
};
COMPILE_ASSERT(sizeof(ExecParameters) == 14, exec_parameters_as_dos_reads_them);

ExecParameters exec_parameters;

uint16_t code_segment();
// clang-format off
#pragma aux code_segment = "mov ax, cs" __value [__ax] __modify exact [__ax]
// clang-format on

uint16_t stack_register();
// clang-format off
#pragma aux stack_register = "mov ax, sp" __value [__ax] __modify exact [__ax]
// clang-format on

}

uint16_t program_segment()
{
    return code_segment();
}

FarPtr program_environment()
{
    return FarPtr::at(far_read16(FarPtr::at(program_segment(), psp::kEnvironmentSegment)), 0);
}

uint16_t dos_exec(const char* program, const void* command_tail)
{
    uint16_t segment = program_segment();
    // 0: DOS gives the program a copy of ours.
    exec_parameters.environment_segment = 0;
    exec_parameters.command_tail = FarPtr::at(segment, near_offset(command_tail));
    exec_parameters.first_fcb = FarPtr::at(segment, psp::kFirstFcb);
    exec_parameters.second_fcb = FarPtr::at(segment, psp::kSecondFcb);
    return exec_program(program, &exec_parameters);
}

uint8_t* main_stack_base()
{
    return main_stack_bottom;
}

uintptr_t stack_pointer()
{
    return stack_register();
}
