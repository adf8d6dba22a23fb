#include "pictake/hotkey.h"

#include "common/key_state.h"
#include "pictake/hotkey_state.h"
#include "platform/dos_state.h"
#include "platform/interrupt_hook.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/process.h"
#include "platform/vectors.h"

namespace {

const uint8_t kBreakInterrupt = 0x23;
const uint8_t kCriticalErrorInterrupt = 0x24;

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

HotkeyState hotkey_state;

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
    if (hotkey_state.press_state == press::Skipped) {
        ++hotkey_state.counts.unsaved;
    }
    hotkey_state.press_state = press::Released;
}

// The graphics GDC's status: bit 5 is set during vertical retrace.
const uint16_t kGdcStatusPort = 0xA0;
const uint8_t kVerticalRetrace = 0x20;

// The keyboard repeats a held key as a break and a make, so the key-state
// bitmap shows a held hotkey up for a moment every 33 ms: a press ends only
// once the hotkey has stayed up across kReleaseRetraces starts of vertical
// retrace, the GDC's, which every PC-98 has and which runs whether or not
// anyone has started a timer. The occurrences of the hooked interrupt come
// too seldom to sample a retrace that lasts a small part of a frame, and at
// the keyboard's own the next is the make itself: the first occurrence that
// finds the hotkey up waits there, with interrupts enabled so that the
// keyboard's are served meanwhile, until the hotkey is held again (the press
// goes on: false) or the retrace says it was let go (true).
bool let_go(const HotkeyList& hotkeys)
{
    enable_interrupts_in_body();
    bool in_retrace = true; // a start needs a read outside retrace first
    uint8_t starts = 0;
    for (uint16_t reads = kReleaseWaitReads; reads != 0; --reads) {
        bool was_in_retrace = in_retrace;
        in_retrace = (port_in8(kGdcStatusPort) & kVerticalRetrace) != 0;
        if (in_retrace && !was_in_retrace && ++starts == kReleaseRetraces) {
            break;
        }
        if (all_hotkeys_held(hotkeys)) {
            return false;
        }
    }
    return true;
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
    if (hotkey_state.keeps_extended_error) {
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
    if (hotkey_state.keeps_extended_error) {
        dos_set_extended_error(&their_error);
    }
    return saved;
}

}

void hotkey_interrupt_body()
{
    uint8_t hooked_interrupt = hooked_interrupt_number();
    CaptureContext& context = *hotkey_state.context;
    const CaptureSettings& settings = context.settings;
    bool every_occurrence = hooked_interrupt == kCopyKeyInterrupt;
    // With -game the keyboard interrupt watches the hotkey and a press
    // waits (Skipped) for the program's next INT 18h or INT 28h; when the
    // hotkey is let go with none come, the capture is tried there and then.
    bool at_release = false;
    bool watching = !settings.game || hooked_interrupt == kKeyboardInterrupt;
    if (!every_occurrence && (watching || hotkey_state.press_state != press::Skipped)) {
        // INT 18h and 28h with -game: only a release after a capture; the
        // keyboard's own occurrence of it may have come while the capture
        // kept the body busy.
        if (!watching && hotkey_state.press_state != press::Taken) {
            return;
        }
        if (all_hotkeys_held(settings.hotkeys)) {
            if (!watching || hotkey_state.press_state == press::Taken) {
                return;
            }
            if (settings.game) {
                hotkey_state.press_state = press::Skipped;
                return;
            }
        } else {
            if (hotkey_state.press_state == press::Released || !let_go(settings.hotkeys)) {
                return;
            }
            if (!watching || !settings.game || hotkey_state.press_state != press::Skipped) {
                end_press();
                return;
            }
            at_release = true;
        }
    }
    // A capture calls DOS and, through it, the disk BIOS: in the middle of
    // either that would corrupt them. The press may still find them free.
    if (hotkey_state.stack_guard_touched || disk_bios_depth() != 0
        || !dos_calls_allowed(far_read8(hotkey_state.indos_flag), far_read8(hotkey_state.critical_error_flag),
            hooked_interrupt)) {
        if (every_occurrence) {
            ++hotkey_state.counts.unsaved;
        } else {
            hotkey_state.press_state = press::Skipped;
        }
        if (at_release) {
            end_press();
        }
        return;
    }
    hotkey_state.press_state = press::Taken;
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
    uint32_t started = time_stamp();
#endif
    arm_text_screen_keeper();
    if (save_as_our_process(context)) {
        ++hotkey_state.counts.saved;
    } else {
        ++hotkey_state.counts.unsaved;
    }
    put_kept_text_screen_back();
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
    capture_ticks.last = (time_stamp() - started) & 0xFFFFFFu;
    if (capture_ticks.count++ == 0) {
        capture_ticks.first = capture_ticks.last;
    }
#endif
    if (!stack_guard_intact()) {
        hotkey_state.stack_guard_touched = true;
    }
    if (at_release) {
        end_press();
    }
}

void remove_hotkey_hook()
{
    remove_interrupt_hook();
    unwatch_disk_bios();
    end_press();
}

const HotkeyCounts& hotkey_counts()
{
    return hotkey_state.counts;
}
