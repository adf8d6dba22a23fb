#include "pictake/hotkey.h"

#include "common/key_state.h"
#include "platform/dos_state.h"
#include "platform/interrupt_hook.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/vectors.h"
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
#include "platform/ports.h"
#endif

uint8_t* handler_stack()
{
    return main_stack_base();
}

namespace {

const uint8_t kBreakInterrupt = 0x23;
const uint8_t kCriticalErrorInterrupt = 0x24;
const uint8_t kCopyKeyInterrupt = 5;
// The PC-98's IRQ vectors: 08h-0Fh the master 8259, 10h-17h the slave.
const uint8_t kFirstIrqVector = 0x08;
const uint8_t kLastIrqVector = 0x17;

// One capture a press: a press is Taken once a capture has been made in it
// (saved or not), Skipped while every occurrence in it found DOS, the disk
// BIOS or the stack guard in the way; an occurrence that finds the hotkey
// up ends it (Released).
namespace press {
enum State { Released, Skipped, Taken };
}

// The run's context and counts while the hook is installed.
CaptureContext* hook_context;
HotkeyCounts counts;
FarPtr indos_flag;
// The critical-error flag of DOS 3 and later is the byte before InDOS.
FarPtr critical_error_flag;
bool stack_guard_touched;
press::State press_state;
// DOS 3.10 and later: the extended error information is kept around a save.
bool keeps_extended_error;

bool stack_guard_intact()
{
    const uint8_t* stack = handler_stack();
    for (uint16_t i = 0; i < kHandlerStackGuard; ++i) {
        if (stack[i] != kStackPattern) {
            return false;
        }
    }
    return true;
}

}

bool all_hotkeys_held(const HotkeyList& list)
{
    if (list.codes[0] == kHotkeyEnd) {
        return false;
    }
    for (uint16_t i = 0; i < kHotkeyListSize && list.codes[i] != kHotkeyEnd; ++i) {
        if (!key_is_down(list.codes[i])) {
            return false;
        }
    }
    return true;
}

bool dos_calls_allowed(uint8_t indos, uint8_t critical_error, uint16_t interrupt_number)
{
    if (critical_error != 0) {
        return false;
    }
    return indos <= (interrupt_number == 0x28 ? 1 : 0);
}

uint16_t handler_stack_used()
{
    const uint8_t* stack = handler_stack();
    uint16_t untouched = 0;
    while (untouched < kHandlerStackSize && stack[untouched] == kStackPattern) {
        ++untouched;
    }
    return static_cast<uint16_t>(kHandlerStackSize - untouched);
}

#ifdef PICTAKE_REPORT_CAPTURE_TICKS
namespace {

CaptureTicks capture_ticks;

// The PC-98's 24-bit time-stamp counter (307.2 kHz): bits 15 to 0 at port
// 5Ch, bits 23 to 8 at 5Eh; read again when bits 15 to 8 disagree (a carry
// between the two reads).
uint32_t time_stamp()
{
    for (;;) {
        uint16_t low = port_in16(0x5C);
        uint16_t high = port_in16(0x5E);
        if ((high & 0xFF) == (low >> 8)) {
            return static_cast<uint32_t>(high) << 8 | (low & 0xFF);
        }
    }
}

}

const CaptureTicks& hotkey_capture_ticks()
{
    return capture_ticks;
}
#endif

namespace {

// A press that ends with nothing captured counts once as not saved.
void end_press()
{
    if (press_state == press::Skipped) {
        ++counts.unsaved;
    }
    press_state = press::Released;
}

// save_screen as our own process, whatever program was interrupted: the
// file handle comes from our handle table (a program with every handle open
// does not stop it, and none leaks into its table), Ctrl-C is ignored, a
// disk error fails the call instead of asking the user inside our
// interrupt, and DOS's extended error information is the interrupted
// program's again afterwards.
bool save_as_our_process(CaptureContext& context)
{
    DosExtendedError their_error;
    if (keeps_extended_error) {
        dos_get_extended_error(&their_error);
    }
    uint16_t their_psp = dos_current_psp();
    dos_set_current_psp(program_segment());
    FarPtr their_break = dos_get_vector(kBreakInterrupt);
    FarPtr their_critical_error = dos_get_vector(kCriticalErrorInterrupt);
    dos_set_vector(kBreakInterrupt, ignore_break_address());
    dos_set_vector(kCriticalErrorInterrupt, fail_critical_error_address());

    bool saved = save_screen(context);

    dos_set_vector(kCriticalErrorInterrupt, their_critical_error);
    dos_set_vector(kBreakInterrupt, their_break);
    dos_set_current_psp(their_psp);
    if (keeps_extended_error) {
        dos_set_extended_error(&their_error);
    }
    return saved;
}

void hotkey_interrupt_body()
{
    uint8_t hooked_interrupt = hooked_interrupt_number();
    CaptureContext& context = *hook_context;
    bool every_occurrence = hooked_interrupt == kCopyKeyInterrupt;
    if (!every_occurrence) {
        if (!all_hotkeys_held(context.settings.hotkeys)) {
            end_press();
            return;
        }
        if (press_state == press::Taken) {
            return;
        }
    }
    // A capture calls DOS and, through it, the disk BIOS: in the middle of
    // either that would corrupt them. The press may still find them free.
    if (stack_guard_touched || disk_bios_depth() != 0
        || !dos_calls_allowed(far_read8(indos_flag), far_read8(critical_error_flag), hooked_interrupt)) {
        if (every_occurrence) {
            ++counts.unsaved;
        } else {
            press_state = press::Skipped;
        }
        return;
    }
    press_state = press::Taken;
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
    uint32_t started = time_stamp();
#endif
    arm_text_screen_keeper();
    if (save_as_our_process(context)) {
        ++counts.saved;
    } else {
        ++counts.unsaved;
    }
    put_kept_text_screen_back();
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
    capture_ticks.last = (time_stamp() - started) & 0xFFFFFFu;
    if (capture_ticks.count++ == 0) {
        capture_ticks.first = capture_ticks.last;
    }
#endif
    if (!stack_guard_intact()) {
        stack_guard_touched = true;
    }
}

}

void install_hotkey_hook(CaptureContext& context)
{
    hook_context = &context;
    counts.saved = 0;
    counts.unsaved = 0;
    stack_guard_touched = false;
    press_state = press::Released;
    keeps_extended_error = dos_version() >= kDosWithErrorRestore;
    near_fill(handler_stack(), kStackPattern, kHandlerStackSize);
    indos_flag = dos_indos_flag_address();
    critical_error_flag = FarPtr::at(indos_flag.segment, static_cast<uint16_t>(indos_flag.offset - 1));
    uint8_t number = static_cast<uint8_t>(context.settings.interrupt_number);
    // Before the hook, so that with -int1b the hook passes calls on to it.
    watch_disk_bios();
    install_interrupt_hook(
        number, &hotkey_interrupt_body, chain_order_for(number), handler_stack(), kHandlerStackSize);
}

void remove_hotkey_hook()
{
    remove_interrupt_hook();
    unwatch_disk_bios();
    end_press();
}

hook_chain::Order chain_order_for(uint8_t interrupt_number)
{
    // INT 5 (the COPY key) is ours alone: its previous handler is not called.
    if (interrupt_number == kCopyKeyInterrupt) {
        return hook_chain::Unchained;
    }
    if (interrupt_number >= kFirstIrqVector && interrupt_number <= kLastIrqVector) {
        return hook_chain::PreviousFirst;
    }
    return hook_chain::PreviousAfterBody;
}

const HotkeyCounts& hotkey_counts()
{
    return counts;
}
