#include "pictake/hotkey.h"

#include "common/key_state.h"
#include "platform/interrupt_hook.h"
#include "platform/memory.h"
#include "platform/vectors.h"

uint8_t handler_stack[kHandlerStackSize];

namespace {

const uint8_t kStackPattern = 0xA5;
const uint8_t kCriticalErrorInterrupt = 0x24;
const uint8_t kCopyKeyInterrupt = 5;

// The run's context and counts while the hook is installed.
CaptureContext* hook_context;
HotkeyCounts counts;
FarPtr indos_flag;
// The critical-error flag of DOS 3 and later is the byte before InDOS.
FarPtr critical_error_flag;
bool stack_guard_touched;

bool stack_guard_intact()
{
    for (uint16_t i = 0; i < kHandlerStackGuard; ++i) {
        if (handler_stack[i] != kStackPattern) {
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
    uint16_t untouched = 0;
    while (untouched < kHandlerStackSize && handler_stack[untouched] == kStackPattern) {
        ++untouched;
    }
    return static_cast<uint16_t>(kHandlerStackSize - untouched);
}

namespace {

void hotkey_interrupt_body()
{
    uint8_t hooked_interrupt = hooked_interrupt_number();
    CaptureContext& context = *hook_context;
    if (hooked_interrupt != kCopyKeyInterrupt && !all_hotkeys_held(context.settings.hotkeys)) {
        return;
    }
    // A capture calls DOS; in the middle of a DOS call that would corrupt it.
    if (stack_guard_touched
        || !dos_calls_allowed(far_read8(indos_flag), far_read8(critical_error_flag), hooked_interrupt)) {
        ++counts.unsaved;
        return;
    }
    copy_screen_to_snapshot(context.text_snapshot);
    // A disk error must not ask the user inside our interrupt: fail the call.
    FarPtr previous_critical_error = dos_get_vector(kCriticalErrorInterrupt);
    dos_set_vector(kCriticalErrorInterrupt, fail_critical_error_address());
    if (save_screen(context)) {
        ++counts.saved;
    } else {
        ++counts.unsaved;
    }
    dos_set_vector(kCriticalErrorInterrupt, previous_critical_error);
    copy_snapshot_to_screen(context.text_snapshot);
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
    for (uint16_t i = 0; i < kHandlerStackSize; ++i) {
        handler_stack[i] = kStackPattern;
    }
    indos_flag = dos_indos_flag_address();
    critical_error_flag = FarPtr::at(indos_flag.segment, static_cast<uint16_t>(indos_flag.offset - 1));
    uint8_t number = static_cast<uint8_t>(context.settings.interrupt_number);
    // INT 5 (the COPY key) is ours alone: its previous handler is not called.
    hook_chain::Order order
        = number == kCopyKeyInterrupt ? hook_chain::Unchained : hook_chain::PreviousAfterBody;
    install_interrupt_hook(number, &hotkey_interrupt_body, order, handler_stack, kHandlerStackSize);
}

void remove_hotkey_hook()
{
    remove_interrupt_hook();
}

const HotkeyCounts& hotkey_counts()
{
    return counts;
}
