// The simulated processor's side of platform/interrupt_hook.h (its
// installation, platform/startup/hook_setup.h, in startup/hook_setup.cpp):
// the entry's state as the DOS backend keeps it, and interrupts raised
// through the vector table. Only tests and this backend include this header.
#pragma once

#include "platform/interrupt_hook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct InterruptHook {
    // Where the DOS backend's addresses would point.
    FarPtr entry = FarPtr::at(0x1000, 0x0200);
    FarPtr fail_critical_error = FarPtr::at(0x1000, 0x0300);
    FarPtr ignore_break = FarPtr::at(0x1000, 0x0320);
    FarPtr disk_bios_watch = FarPtr::at(0x1000, 0x0340);
    FarPtr indos_flag = FarPtr::at(0x0060, 0x0321); // the critical-error flag is the byte before

    // The entry's state: what install_interrupt_hook was given and kept.
    bool busy = false;
    uint8_t number = 0;
    HookBody body = nullptr;
    hook_chain::Order order = hook_chain::PreviousAfterBody;
    FarPtr previous_vector = FarPtr::at(0, 0);
    uint8_t* stack_area = nullptr;
    uint16_t stack_size = 0;

    // Vectors added to the same body (add_interrupt_hook), each with an
    // entry address of its own, in the order added.
    struct Added {
        FarPtr entry;
        uint8_t number;
        hook_chain::Order order;
        FarPtr previous_vector;
    };
    std::vector<Added> added;
    // The number of the vector whose occurrence the body serves.
    uint8_t current = 0;

    // Interrupts raised while the vector pointed elsewhere than our entry,
    // or passed on by it: each chains to the vector's old owner.
    std::vector<uint16_t> chained;
    int returned_directly = 0;
    // What each occurrence at our entry did, in order: 'P' the previous
    // handler called, 'B' the body run, 'I' interrupts enabled for the
    // body, 'R' returned with IRET.
    std::string trace;
    // Whether the body runs with interrupts enabled now.
    bool interrupts_enabled = false;

    // The INT 1Bh watch: the vector it keeps, and the nesting count that
    // tests set as if a caller were inside the disk BIOS.
    bool disk_bios_watched = false;
    FarPtr previous_disk_bios = FarPtr::at(0, 0);
    uint16_t disk_bios_depth = 0;
};

InterruptHook& interrupt_hook();
void reset_interrupt_hook();

// Raises interrupt number as the processor would: through the vector table.
// When the vector points at our entry, runs the entry's logic (busy test,
// body, pass on or return) around the body.
void raise_interrupt(uint8_t number);

}
