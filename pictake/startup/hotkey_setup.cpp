/*
 * Readies the shared hotkey state, then puts the handler on the chosen interrupt, to capture with
 * the caller's context. The handler can run as soon as its hook is in, so the state must be
 * complete by then. Game mode hooks two further interrupts.
 */
#include "pictake/startup/hotkey_setup.h"

#include "pictake/console_text.h"
#include "pictake/hotkey.h"
#include "pictake/hotkey_state.h"
#include "platform/memory.h"
#include "platform/startup/dos_info.h"
#include "platform/startup/hook_setup.h"

void start_resident_shell(CaptureContext& context)
{
    put_console_text("...to return, type \"exit\"\r\n");
    install_hotkey_hook(context);
}

void install_hotkey_hook(CaptureContext& context)
{
    hotkey_state.context = &context;
    hotkey_state.counts.saved = 0;
    hotkey_state.counts.unsaved = 0;
    hotkey_state.stack_guard_touched = false;
    hotkey_state.press_state = press::Released;
    hotkey_state.keeps_extended_error = dos_version() >= kDosWithErrorRestore;
    // Filled before the hook goes in: the handler runs on this stack, and a later fill could
    // overwrite its live frames.
    near_fill(handler_stack(), kStackPattern, kHandlerStackSize);
    FarPtr indos_flag = dos_indos_flag_address();
    hotkey_state.indos_flag = indos_flag;
    // DOS keeps this flag in the byte just below the InDOS flag: with that at offset 0321h, this
    // is 0320h.
    hotkey_state.critical_error_flag
        = FarPtr::at(indos_flag.segment, static_cast<uint16_t>(indos_flag.offset - 1));
    // Game mode overrides settings.interrupt_number.
    bool game = context.settings.game;
    uint8_t number = game ? kKeyboardInterrupt : static_cast<uint8_t>(context.settings.interrupt_number);
    // Before the hook, so that with -int1b the hook passes calls on to it.
    watch_disk_bios();
    install_interrupt_hook(
        number, &hotkey_interrupt_body, chain_order_for(number), handler_stack(), kHandlerStackSize);
    if (game) {
        add_interrupt_hook(kCrtBiosInterrupt, hook_chain::PreviousAfterBody);
        add_interrupt_hook(kDosIdleInterrupt, hook_chain::PreviousAfterBody);
    }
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
    // For example 28h, above 17h: the body runs, then the previous handler.
    return hook_chain::PreviousAfterBody;
}
