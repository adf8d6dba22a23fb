#include "platform/process.h"

#include "platform/memory.h"

extern "C" uint8_t __heap_start[];

namespace {

// The EXEC parameter block of INT 21h 4B00h.
struct ExecParameters {
    uint16_t environment_segment;
    FarPtr command_tail;
    FarPtr first_fcb;
    FarPtr second_fcb;
} __attribute__((packed));
static_assert(sizeof(ExecParameters) == 14, "the layout DOS reads");

ExecParameters exec_parameters;

// DOS 2 lost SS:SP across EXEC; keep them where CS can reach them.
uint32_t saved_esp;
uint16_t saved_ss;
volatile uint16_t exec_ax;
volatile uint16_t exec_carry;

uint16_t offset_of(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

}

uint16_t program_segment()
{
    uint16_t segment;
    asm("movw %%cs, %w0" : "=r"(segment));
    return segment;
}

FarPtr program_environment()
{
    return FarPtr::at(far_read16(FarPtr::at(program_segment(), 0x2C)), 0);
}

uint16_t dos_exec(const char* program, const void* environment, const void* command_tail)
{
    uint16_t segment = program_segment();
    exec_parameters.environment_segment = static_cast<uint16_t>(segment + offset_of(environment) / 16);
    exec_parameters.command_tail = FarPtr::at(segment, offset_of(command_tail));
    exec_parameters.first_fcb = FarPtr::at(segment, 0x5C);
    exec_parameters.second_fcb = FarPtr::at(segment, 0x6C);

    // The child may change any register, the upper halves of the 32-bit
    // ones included: all are saved, and the answer goes through memory.
    asm volatile("pushal\n\t"
                 "pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "pushw %%fs\n\t"
                 "pushw %%gs\n\t"
                 "movl %%esp, %%cs:%c[esp_slot]\n\t"
                 "movw %%ss, %%cs:%c[ss_slot]\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es\n\t"
                 "movw $0x4B00, %%ax\n\t"
                 "int $0x21\n\t"
                 "cli\n\t"
                 "movw %%cs:%c[ss_slot], %%ss\n\t"
                 "movl %%cs:%c[esp_slot], %%esp\n\t"
                 "sti\n\t"
                 "sbbw %%bx, %%bx\n\t"
                 "movw %%ax, %%cs:%c[ax_slot]\n\t"
                 "movw %%bx, %%cs:%c[carry_slot]\n\t"
                 "popw %%gs\n\t"
                 "popw %%fs\n\t"
                 "popw %%es\n\t"
                 "popw %%ds\n\t"
                 "popal"
                 :
                 : "d"(offset_of(program)), "b"(offset_of(&exec_parameters)), [esp_slot] "i"(&saved_esp),
                 [ss_slot] "i"(&saved_ss), [ax_slot] "i"(&exec_ax), [carry_slot] "i"(&exec_carry)
                 : "memory", "cc");
    return exec_carry != 0 ? exec_ax : 0;
}

uint8_t* near_heap_start()
{
    return __heap_start;
}

uintptr_t stack_pointer()
{
    uint16_t sp;
    asm volatile("movw %%sp, %w0" : "=r"(sp));
    return sp;
}
