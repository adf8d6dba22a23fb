#include "pictake/shell.h"

#include "pictake/console_text.h"
#include "pictake/hotkey.h"
#include "runtime/system.h"
#ifdef PICTAKE_REPORT_HANDLER_STACK
#include "platform/memory.h"
#include "platform/process.h"
#endif

namespace {

// What the DOS errors of an EXEC mean, as words.
struct ExecErrorText {
    uint16_t error;
    const char* words;
};
const ExecErrorText kExecErrors[] = {
    { 2, "file not found" },
    { 3, "path not found" },
    { 4, "too many open files" },
    { 5, "access denied" },
    { 8, "not enough memory" },
    { 10, "bad environment" },
    { 11, "bad format" },
};

// "command interpreter <COMSPEC> can't run: <why>": a line like the file
// messages, for an interpreter DOS would not start.
void report_exec_failure(uint16_t error)
{
    char program[128];
    if (!rt::get_environment("COMSPEC", program, sizeof(program))) {
        program[0] = 0;
    }
    put_console_text("command interpreter ");
    put_console_text(program);
    put_console_text(" can't run: ");
    for (uint16_t i = 0; i < sizeof(kExecErrors) / sizeof(kExecErrors[0]); ++i) {
        if (kExecErrors[i].error == error) {
            put_console_text(kExecErrors[i].words);
            put_console_text("\n");
            return;
        }
    }
    put_console_text("DOS error ");
    put_console_number(error);
    put_console_text("\n");
}

#ifdef PICTAKE_REPORT_CAPTURE_TICKS
// A count of ticks (below 2^24) in decimal: the thousands, then the rest in
// three digits.
void put_ticks(uint32_t ticks)
{
    uint16_t thousands = static_cast<uint16_t>(ticks / 1000);
    uint16_t rest = static_cast<uint16_t>(ticks % 1000);
    if (thousands != 0) {
        put_console_number(thousands);
        put_console_text(rest < 100 ? (rest < 10 ? "00" : "0") : "");
    }
    put_console_number(rest);
}
#endif

}

bool run_resident_shell()
{
#ifdef PICTAKE_REPORT_HANDLER_STACK
    // The main stack above the handler's part holds the pattern again (the
    // start-up filled it; the set-up went deeper than we are now), so that
    // the report measures how deep the main program goes while the hook is
    // installed (it is, by now: start_resident_shell).
    uint8_t* above = handler_stack() + kHandlerStackSize;
    near_fill(above, kStackPattern,
        static_cast<uint16_t>(stack_pointer() - 32 - reinterpret_cast<uintptr_t>(above)));
#endif
    uint16_t error = rt::run_interpreter();
    remove_hotkey_hook();
    const HotkeyCounts& counts = hotkey_counts();
    // COMSPEC not set: nothing was tried, and the report says the rest.
    bool ran = error == 0;
    if (!ran && error != rt::kNoInterpreter) {
        report_exec_failure(error);
    }

    if (counts.saved == 0) {
        put_console_text("no");
    } else {
        put_console_number(counts.saved);
    }
    put_console_text(" image captured.\n");
    // A save that failed, or a capture skipped because DOS was busy, wrote
    // no file: say so, since its own message was covered by the restored
    // screen.
    if (counts.unsaved != 0) {
        put_console_number(counts.unsaved);
        put_console_text(" image could not be saved.\n");
    }
#ifdef PICTAKE_REPORT_HANDLER_STACK
    put_console_text("handler stack: ");
    put_console_number(handler_stack_used());
    put_console_text(" of ");
    put_console_number(kHandlerStackSize);
    put_console_text(" bytes used\n");
    // What still holds the pattern above the handler's part was never
    // reached while the hook was installed, neither by the main program nor
    // by interrupts on its stack. The handler's part is filled again, so
    // that the start-up's report at exit gives the main program's own
    // depth.
    uint16_t untouched = 0;
    while (above[untouched] == kStackPattern) {
        ++untouched;
    }
    put_console_text("main stack above the handler's: ");
    put_console_number(untouched);
    put_console_text(" bytes untouched\n");
    near_fill(handler_stack(), kStackPattern, kHandlerStackSize);
#endif
#ifdef PICTAKE_REPORT_CAPTURE_TICKS
    const CaptureTicks& ticks = hotkey_capture_ticks();
    put_console_text("capture ticks: ");
    put_console_number(ticks.count);
    put_console_text(" captures, first ");
    put_ticks(ticks.first);
    put_console_text(", last ");
    put_ticks(ticks.last);
    put_console_text(".\n");
#endif
    return ran && counts.saved != 0;
}
