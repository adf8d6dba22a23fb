// The resident shell's start: the notice and the hotkey's hook, installed
// once before the interpreter starts. Runs only at start: its code shares
// memory with the capture's buffers; the handler and its state stay in
// memory (pictake/hotkey.h).
#pragma once

#include "pictake/capture.h"
#include "platform/interrupt_hook.h"

#include <stdint.h>

// Prints the notice that says how to return, then hooks the hotkey
// (install_hotkey_hook): what run_resident_shell (pictake/shell.h) needs
// first.
void start_resident_shell(CaptureContext& context);

// Hooks context.settings.interrupt_number with the handler, which captures
// with context (its hotkey list, text rows and font cells) until the hook is
// removed (remove_hotkey_hook); INT 1Bh is watched meanwhile (a capture
// waits while a caller is inside). @pre context stays valid and unchanged,
// but for what each capture keeps in it (the file counter, the fourth
// plane's answer), until remove_hotkey_hook.
void install_hotkey_hook(CaptureContext& context);

// How the hook passes the interrupt on: the previous handler first for the
// IRQ vectors 08h-17h, never for interrupt 5, afterwards for the others.
hook_chain::Order chain_order_for(uint8_t interrupt_number);
