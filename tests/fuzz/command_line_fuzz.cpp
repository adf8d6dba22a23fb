// libFuzzer target: the whole command-line path of pictake on the simulated PC-98. The first input byte
// sets up the machine; the rest is the command tail as DOS leaves it at PSP:81h (at most 127 bytes, the
// length byte set from it), split by the start-up code's own function. pictake_main then reads the
// options (strtol included), splits, qualifies, merges and checks the base name. The capture itself is a
// stub that records the settings it was given.
//
// Every run must end in one of the known ways, checked here: a refusal prints exactly one known message
// (or none) and the usage text and answers -1; an accepted line prints nothing before the capture, calls it
// once with settings inside their ranges, and answers by its result; on a machine that is not a PC-98 the
// answer is the machine message whatever the line. Nothing is allocated, created or written before the
// capture. The sanitizers catch every access past a buffer.
#include "pictake/entry/pictake_main.h"
#include "pictake/entry/session.h"
#include "pictake/settings.h"
#include "pictake/startup/command_line.h"
#include "platform/sim/machine.h"
#include "runtime/startup/command_tail.h"
#include "runtime/startup/keyword.h"
#include "tests/expected_console.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The stub capture: what it was given, and what it answers.
int capture_calls;
int16_t capture_answer;
CaptureSettings captured;

const char* const kMessages[]
    = { kBadInterrupt, kBadHotkey, kNoHotkey, kBadPlane, kBadBaseName, kRleWithPng };

std::string escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\x%02X", c);
        out += hex;
    }
    return out;
}

std::string current_tail;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "command-line fuzz: %s\n  tail: \"%s\"\n  console: \"%s\"\n", what,
        escaped(current_tail).c_str(), escaped(sim::machine().console).c_str());
    std::abort();
}

void check(bool holds, const char* what)
{
    if (!holds) {
        fail(what);
    }
}

// The machine: bit 0 of the set-up byte makes it an IBM one; bits 1 and 2 choose the current drive and
// directory (the root of C:, C:\WORK, a directory of 63 characters on C:, the root of A:); bit 3 makes the
// capture fail; bit 4 makes DOS report 81h-FEh as its lead bytes instead of the PC-98's 81h-9Fh and E0h-FCh.
void set_up_machine(uint8_t setup)
{
    sim::reset();
    sim::Machine& m = sim::machine();
    if ((setup & 0x01) != 0) {
        sim::poke16(0x0040, 0x004A, 80); // an IBM BIOS keeps the column count there
    }
    static const std::string kDeep = [] {
        std::string path = "C:";
        while (path.size() + 9 <= 2 + 63) {
            path += "\\DIRECTRY";
        }
        return path;
    }();
    switch ((setup >> 1) & 0x03) {
    case 0:
        break;
    case 1:
        sim::add_directory("C:\\WORK");
        m.current_directory['C'] = "WORK";
        break;
    case 2: {
        for (size_t end = kDeep.find('\\', 3);; end = kDeep.find('\\', end + 1)) {
            sim::add_directory(kDeep.substr(0, end));
            if (end == std::string::npos) {
                break;
            }
        }
        m.current_directory['C'] = kDeep.substr(3);
        break;
    }
    default:
        m.current_drive = 0;
        break;
    }
    if ((setup & 0x10) != 0) {
        m.dbcs_table = { 0x81, 0xFE, 0x00, 0x00 };
    }
    capture_answer = (setup & 0x08) != 0 ? 0 : 1;
    capture_calls = 0;
}

bool equal_ignoring_case(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool starts_ignoring_case(const std::string& a, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return a.size() >= n && equal_ignoring_case(a.substr(0, n), prefix);
}

// The C library's strtol for a 32-bit long, from the host's 64-bit one.
int32_t strtol32(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 16);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// An accepted line: the settings against what the words ask for, worked out here on their own, with the
// host's strtol for the numbers.
void check_accepted(const std::vector<std::string>& words)
{
    uint16_t resident = 1, text = 1, graphics = 1, rpal = 1, rle = 0, png = 0, game = 0;
    int32_t interrupt = 0x28, plane = -1;
    std::vector<uint8_t> keys = { 0x74, 0x0A };
    for (const std::string& w : words) {
        if (w.empty() || (w[0] != '-' && w[0] != '/')) {
            continue;
        }
        std::string option = w.substr(1);
        if (equal_ignoring_case(option, "now")) {
            resident = 0;
        } else if (starts_ignoring_case(option, "int")) {
            interrupt = strtol32(option.substr(3));
        } else if (starts_ignoring_case(option, "key")) {
            keys.clear();
            for (size_t i = 3; i + 1 < option.size(); i += 2) {
                keys.push_back(static_cast<uint8_t>(hex_value(option[i]) * 16 + hex_value(option[i + 1])));
            }
        } else if (equal_ignoring_case(option, "notext")) {
            text = 0;
        } else if (equal_ignoring_case(option, "nograph")) {
            graphics = 0;
        } else if (equal_ignoring_case(option, "norpal")) {
            rpal = 0;
        } else if (starts_ignoring_case(option, "plane=")) {
            plane = strtol32(option.substr(6));
        } else if (equal_ignoring_case(option, "rle")) {
            rle = 1;
        } else if (equal_ignoring_case(option, "png")) {
            png = 1;
        } else if (equal_ignoring_case(option, "game")) {
            game = 1;
        } else {
            fail("an option word that matches no keyword was accepted");
        }
    }
    const CaptureSettings& s = captured;
    check(s.resident == resident, "-now");
    check(s.text_layer == text && s.graphics_layer == graphics && s.resident_palette == rpal, "a layer flag");
    check(s.rle == rle, "-rle");
    check(s.png == png, "-png");
    check(!(rle && png), "-rle and -png together were accepted");
    check(s.game == game, "-game");
    check(interrupt == 3 || (interrupt >= 5 && interrupt <= 0xFF), "an -int value out of range was accepted");
    check(s.interrupt_number == interrupt, "-int stored another number");
    check(plane >= -1 && plane <= 3 && s.read_plane == plane, "-plane=");
    check(!keys.empty() && keys.size() <= 7, "a -key list of no or more than seven codes was accepted");
    for (size_t i = 0; i < keys.size(); ++i) {
        check(keys[i] <= 0x7F && s.hotkeys.codes[i] == keys[i], "-key stored other codes");
    }
    check(s.hotkeys.codes[keys.size()] == kHotkeyEnd, "the hotkey list has no end mark after its codes");

    const char* end = static_cast<const char*>(std::memchr(s.base_name, 0, kBaseNameSize));
    check(end != nullptr, "the base name is not terminated");
    size_t length = static_cast<size_t>(end - s.base_name);
    check(length <= 73, "the base name leaves no room for the number and .bmp");
    check(
        std::memchr(s.base_name, '?', length) == nullptr && std::memchr(s.base_name, '*', length) == nullptr,
        "a wildcard in an accepted base name");
    // Whole characters, by the lead bytes DOS reported: a lone first byte at the end would take the first
    // digit of the number as its second. The name after the last separator is at most six bytes.
    const std::vector<uint8_t>& table = sim::machine().dbcs_table;
    uint8_t high = table[1] == 0xFE ? 0xFE : 0x9F;
    size_t name_start = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = static_cast<uint8_t>(s.base_name[i]);
        bool lead = (b >= 0x81 && b <= high) || (high == 0x9F && b >= 0xE0 && b <= 0xFC);
        if (lead) {
            check(i + 1 < length, "an accepted base name ends in the first byte of a character");
            ++i;
        } else if (b == '\\' || b == '/' || (i == 1 && b == ':')) {
            name_start = i + 1;
        }
    }
    check(length - name_start <= 6, "the name part of an accepted base name is longer than six bytes");
}

}

// The capture of the real program, replaced: the fuzz build has no picture code.
bool run_capture(CaptureContext& context)
{
    ++capture_calls;
    captured = context.settings;
    return capture_answer != 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    set_up_machine(data[0]);
    // PSP:80h as DOS leaves it: the length, the text, the CR when there is room for it.
    uint8_t psp_tail[1 + rt::kCommandTailSize] = {};
    size_t length = size - 1 < rt::kCommandTailSize ? size - 1 : rt::kCommandTailSize;
    psp_tail[0] = static_cast<uint8_t>(length);
    std::memcpy(psp_tail + 1, data + 1, length);
    if (length < rt::kCommandTailSize) {
        psp_tail[1 + length] = '\r';
    }
    current_tail.assign(reinterpret_cast<const char*>(data + 1), length);

    // The argument strings in heap blocks of their own size, so that a read past one is caught.
    rt::ArgumentList list;
    char program_name[] = "PICTAKE";
    int argc = rt::split_command_tail(psp_tail, &list, program_name);
    std::vector<std::string> words;
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (int i = 0; i < argc; ++i) {
        storage.emplace_back(list.arguments[i], list.arguments[i] + std::strlen(list.arguments[i]) + 1);
        if (i > 0) {
            words.emplace_back(list.arguments[i]);
        }
    }
    for (std::vector<char>& s : storage) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    bool pc98 = (data[0] & 0x01) == 0;
    CaptureContext context = {};
    int16_t status = pictake_main(argc, argv.data(), context);
    const sim::Machine& m = sim::machine();
    check(m.allocation_calls == 0 && m.created.empty() && m.write_calls == 0,
        "memory or files touched before the capture");

    const std::string& console = m.console;
    const std::string& usage = usage_on_console();
    bool usage_shown = console.size() >= usage.size()
        && console.compare(console.size() - usage.size(), usage.size(), usage) == 0;
    check(usage_shown == (status == -1), "the usage text is shown exactly when the line is refused");
    if (!pc98) {
        check(status == -1 && console == on_console(kNotNecPc) + usage,
            "not a PC-98, and not the machine message");
        check(capture_calls == 0, "captured on a machine that is not a PC-98");
        return 0;
    }
    if (status == -1) {
        check(capture_calls == 0, "captured after a refusal");
        std::string message = console.substr(0, console.size() - usage.size());
        bool known = message.empty();
        for (const char* m : kMessages) {
            known = known || message == on_console(m);
        }
        check(known, "a refusal with a message of its own");
        return 0;
    }
    check(status == 0 || status == 1, "an exit status other than 255, 0 and 1");
    check(capture_calls == 1, "an accepted line did not capture once");
    check(console.empty(), "an accepted line printed something");
    check(status == (capture_answer != 0 ? 0 : 1), "the status does not follow the capture");
    check_accepted(words);
    return 0;
}
