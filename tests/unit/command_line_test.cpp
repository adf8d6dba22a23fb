// pictake's front end on the simulated machine: options, console text, base
// name and exit status. Accepted command lines carry -now, so the run ends
// with a real immediate capture into the simulated file system.
#include "hex_text.h"
#include "pictake/capture.h"
#include "pictake/console_text.h"
#include "pictake/entry/pictake_main.h"
#include "pictake/settings.h"
#include "pictake/startup/command_line.h"
#include "pictake/startup/usage.h"
#include "platform/files.h"
#include "sim_fixture.h"
#include "tests/expected_console.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An error message followed by the usage text; null for the usage alone.
std::string refusal(const char* message)
{
    return (message == nullptr ? std::string() : on_console(message)) + usage_on_console();
}

struct ExpectedSettings {
    bool resident = true;
    std::string base_name = "C:\\WORK\\IMAGE_";
    std::vector<uint8_t> hotkeys = { 0x74, 0x0A, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00 };
    uint16_t interrupt_number = 0x28;
    bool text_layer = true;
    bool graphics_layer = true;
    bool resident_palette = true;
    int16_t read_plane = -1;
    bool rle = false;
    bool png = false;
    bool game = false;
};

void expect_settings(const CaptureSettings& s, const ExpectedSettings& e, const std::string& context)
{
    EXPECT_EQ(s.resident, e.resident) << context;
    EXPECT_EQ(std::string(s.base_name), e.base_name) << context;
    EXPECT_EQ(hex(s.hotkeys.codes, e.hotkeys.size()), hex(e.hotkeys.data(), e.hotkeys.size())) << context;
    EXPECT_EQ(s.interrupt_number, e.interrupt_number) << context;
    EXPECT_EQ(s.text_layer, e.text_layer) << context;
    EXPECT_EQ(s.graphics_layer, e.graphics_layer) << context;
    EXPECT_EQ(s.resident_palette, e.resident_palette) << context;
    EXPECT_EQ(s.read_plane, e.read_plane) << context;
    EXPECT_EQ(s.rle, e.rle) << context;
    EXPECT_EQ(s.png, e.png) << context;
    EXPECT_EQ(s.game, e.game) << context;
}

class PictakeMain : public SimulatedPc98 {
protected:
    // What pictake_main is given, as the program keeps it in static storage.
    CaptureContext run_context;

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        start_in("C:\\WORK");
    }

    // A fresh machine whose current directory is path ("X:\DIR" or "X:\").
    void start_in(const std::string& path)
    {
        sim::reset();
        run_context = CaptureContext();
        sim::add_directory(path);
        machine().current_drive = static_cast<uint8_t>(path[0] - 'A');
        machine().current_directory[path[0]] = path.size() > 3 ? path.substr(3) : "";
        sim::add_directory("C:\\WORK\\PIC");
        sim::add_directory("A:\\PIC");
    }

    // Runs pictake with these arguments after the program name. Each is its
    // own heap block of exactly its length, so a read or write past its
    // terminator is caught by the sanitizer.
    int16_t run(const std::vector<std::string>& arguments)
    {
        storage_.clear();
        std::vector<std::string> all = { "PICTAKE" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        argv_.clear();
        for (const std::string& a : all) {
            storage_.emplace_back(new char[a.size() + 1]);
            std::memcpy(storage_.back().get(), a.c_str(), a.size() + 1);
            argv_.push_back(storage_.back().get());
        }
        argv_.push_back(nullptr);
        return pictake_main(static_cast<int>(all.size()), argv_.data(), run_context);
    }

    // Runs pictake on the arguments that the start-up code makes of a DOS
    // command tail: words between blanks or tabs.
    int16_t run_tail(const std::string& tail)
    {
        EXPECT_LE(tail.size(), 127u) << "DOS allows at most 127 bytes of command tail";
        std::vector<std::string> words;
        std::string word;
        for (char c : tail + " ") {
            if (c == ' ' || c == '\t') {
                if (!word.empty()) {
                    words.push_back(word);
                }
                word.clear();
                continue;
            }
            word += c;
        }
        return run(words);
    }

    // Nothing allocated, hooked into the file system or written.
    void expect_untouched(const std::string& context)
    {
        EXPECT_EQ(machine().allocation_calls, 0) << context;
        EXPECT_TRUE(machine().blocks.empty()) << context;
        EXPECT_TRUE(machine().created.empty()) << context;
        EXPECT_EQ(machine().write_calls, 0) << context;
        EXPECT_TRUE(machine().attribute_queries.empty()) << context;
    }

    std::string describe(const std::vector<std::string>& arguments)
    {
        std::string out = "pictake";
        for (const std::string& a : arguments) {
            out += " [" + a + "]";
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<char[]>> storage_;
    std::vector<char*> argv_;
};

TEST(ConsoleText, CarriageReturnBeforeEveryLineFeed)
{
    struct Case {
        std::string text;
        std::string written;
    } const cases[] = {
        { "\r\n", "\r\r\n" },
        { "\n", "\r\n" },
        { "\n\n", "\r\n\r\n" },
        { "abc", "abc" },
        { "a\rb", "a\rb" },
        { "", "" },
        { "x\r\n\r\ny", "x\r\r\n\r\r\ny" },
        { "\x82\xa0\x0a", "\x82\xa0\x0d\x0a" },
    };
    for (const Case& c : cases) {
        sim::reset();
        put_console_text(c.text.c_str());
        EXPECT_EQ(sim::machine().console, c.written) << hex(c.text);
    }
}

TEST(ConsoleText, EveryOtherByteUnchanged)
{
    sim::reset();
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    put_console_text(all.c_str());
    std::string expected = all;
    expected.insert(expected.find('\n'), "\r");
    EXPECT_EQ(sim::machine().console, expected);
}

TEST(ConsoleText, UsageTextByteForByte)
{
    sim::reset();
    print_usage();
    std::string expected = usage_on_console();
    EXPECT_EQ(sim::machine().console, expected);
    // Twenty-two lines (the twenty of the original, -rle's after -norpal's, -png's after it and -game's
    // after that, the original's empty line before the defaults left out), each ended by CR LF: with a
    // message before them they fill the 24 rows above the function keys.
    size_t lines = 0;
    for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 22u);
    EXPECT_EQ(expected.find("\r\n\r\n"), std::string::npos) << "no empty line";
    EXPECT_NE(expected.find("\r\n\x83\x66"), std::string::npos) << "デ (83h 66h) begins a line";
}

TEST(ConsoleText, TextsAreShiftJis)
{
    // The comparisons here only mean something if the test's literals are
    // Shift-JIS, like the program's: 出力 is 8Fh 6Fh 97h CDh.
    EXPECT_EQ(hex(kBadBaseName, 4), "8F 6F 97 CD ");
    EXPECT_EQ(std::string(kMessageBadBaseName), kBadBaseName);
}

TEST(HexDigitValue, EverySignedByte)
{
    for (int b = 1; b < 256; ++b) {
        int expected = -1;
        if (b >= '0' && b <= '9') {
            expected = b - '0';
        } else if (b >= 'A' && b <= 'F') {
            expected = b - 'A' + 10;
        } else if (b >= 'a' && b <= 'f') {
            expected = b - 'a' + 10;
        }
        int16_t c = static_cast<int16_t>(static_cast<int8_t>(b));
        EXPECT_EQ(hex_digit_value(c), expected) << "byte " << b;
    }
}

TEST_F(PictakeMain, NoArgumentsKeepsTheDefaults)
{
    // Resident mode: no hotkey is held in the sim, so nothing is captured
    // and the run counts as failed.
    EXPECT_EQ(run({}), 1);
    expect_settings(run_context.settings, ExpectedSettings(), "no arguments");
}

TEST_F(PictakeMain, NowSavesAFileAtOnce)
{
    EXPECT_EQ(run({ "-now" }), 0);
    ExpectedSettings expected;
    expected.resident = 0;
    expect_settings(run_context.settings, expected, "-now");
    EXPECT_EQ(machine().console, "") << "immediate mode prints nothing when the save succeeds";
    ASSERT_TRUE(sim::has_file("C:\\WORK\\IMAGE_00.bmp"));
    const sim::File& f = sim::file("C:\\WORK\\IMAGE_00.bmp");
    EXPECT_EQ(f.data.size(), 257078u);
    EXPECT_EQ(f.data[0], 'B');
    EXPECT_EQ(f.data[1], 'M');
    EXPECT_TRUE(machine().blocks.empty()) << "both blocks released";
    EXPECT_TRUE(machine().open_files.empty());
}

TEST_F(PictakeMain, FailedCaptureGivesStatusOne)
{
    machine().create_error = dos_error::kTooManyOpenFiles;
    EXPECT_EQ(run({ "-now" }), 1);
    EXPECT_EQ(machine().console, "file C:\\WORK\\IMAGE_00.bmp can't open\r\n");
}

TEST_F(PictakeMain, AcceptedOptions)
{
    using Change = std::function<void(ExpectedSettings&)>;
    auto immediate = [](ExpectedSettings& e) { e.resident = 0; };
    auto hotkeys
        = [](std::vector<uint8_t> codes) { return [codes](ExpectedSettings& e) { e.hotkeys = codes; }; };
    auto interrupt = [](uint16_t n) { return [n](ExpectedSettings& e) { e.interrupt_number = n; }; };
    auto plane = [](int16_t p) { return [p](ExpectedSettings& e) { e.read_plane = p; }; };
    struct Case {
        std::vector<std::string> arguments;
        Change change;
    } const cases[] = {
        { { "-now" }, immediate },
        { { "/now" }, immediate },
        { { "-NOW" }, immediate },
        { { "/NOW" }, immediate },
        { { "-Now" }, immediate },
        { { "/Now" }, immediate },
        { { "/nOw" }, immediate },

        { { "-int28" }, interrupt(0x28) },
        { { "-int3" }, interrupt(3) },
        { { "-int5" }, interrupt(5) },
        { { "-intFF" }, interrupt(0xFF) },
        { { "-intff" }, interrupt(0xFF) },
        { { "-int0FF" }, interrupt(0xFF) },
        { { "-int28x" }, interrupt(0x28) },
        { { "-int0x28" }, interrupt(0x28) },
        { { "-int0X28" }, interrupt(0x28) },
        { { "-int+28" }, interrupt(0x28) },
        { { "-int09" }, interrupt(9) },
        { { "-integer" }, interrupt(0x0E) },
        { { "-INT1c" }, interrupt(0x1C) },
        { { "/Int60" }, interrupt(0x60) },

        { { "-key740a" }, hotkeys({ 0x74, 0x0A, 0xFF }) },
        { { "-key740A" }, hotkeys({ 0x74, 0x0A, 0xFF }) },
        { { "-KEY7f" }, hotkeys({ 0x7F, 0xFF }) },
        { { "-key740" }, hotkeys({ 0x74, 0xFF }) },
        { { "-key74z" }, hotkeys({ 0x74, 0xFF }) }, // the lone last character is ignored, whatever it is
        { { "-key00" }, hotkeys({ 0x00, 0xFF }) },
        { { "-key7474" }, hotkeys({ 0x74, 0x74, 0xFF }) },
        { { "-key61" }, hotkeys({ 0x61, 0xFF }) },
        { { "-key7f7f7f7f7f7f7f" }, hotkeys({ 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF }) },
        { { "-key01020304050607x" }, hotkeys({ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF }) },
        { { "-key7f7f7f", "-key00" }, hotkeys({ 0x00, 0xFF }) }, // the whole earlier list is replaced

        { { "-notext" }, [](ExpectedSettings& e) { e.text_layer = 0; } },
        { { "/NoText" }, [](ExpectedSettings& e) { e.text_layer = 0; } },
        { { "-nograph" }, [](ExpectedSettings& e) { e.graphics_layer = 0; } },
        { { "-NOGRAPH" }, [](ExpectedSettings& e) { e.graphics_layer = 0; } },
        { { "-norpal" }, [](ExpectedSettings& e) { e.resident_palette = 0; } },
        { { "/NORPAL" }, [](ExpectedSettings& e) { e.resident_palette = 0; } },
        { { "-rle" }, [](ExpectedSettings& e) { e.rle = true; } },
        { { "/RLE" }, [](ExpectedSettings& e) { e.rle = true; } },
        { { "-Rle", "-rLE" }, [](ExpectedSettings& e) { e.rle = true; } },
        { { "-png" }, [](ExpectedSettings& e) { e.png = true; } },
        { { "/PNG" }, [](ExpectedSettings& e) { e.png = true; } },
        { { "-Png", "/pNg" }, [](ExpectedSettings& e) { e.png = true; } },
        { { "-game" }, [](ExpectedSettings& e) { e.game = true; } },
        { { "/GAME" }, [](ExpectedSettings& e) { e.game = true; } },
        { { "-game", "-int08" },
            [](ExpectedSettings& e) {
                e.game = true;
                e.interrupt_number = 8;
            } },

        { { "-plane=3" }, plane(3) },
        { { "-plane=0" }, plane(0) },
        { { "-plane=" }, plane(0) },
        { { "-PLANE=2" }, plane(2) },
        { { "-plane=0x1" }, plane(1) },
        { { "-plane=3x" }, plane(3) },

        { { "-int5", "-int28" }, interrupt(0x28) },
        { { "-plane=1", "-plane=2" }, plane(2) },
        { { "FIRST", "SECOND" }, [](ExpectedSettings& e) { e.base_name = "C:\\WORK\\SECOND"; } },
        { { "SHOT", "-notext", "/nograph", "-norpal", "-int60", "-key6162", "-plane=1" },
            [](ExpectedSettings& e) {
                e.base_name = "C:\\WORK\\SHOT";
                e.text_layer = 0;
                e.graphics_layer = 0;
                e.resident_palette = 0;
                e.interrupt_number = 0x60;
                e.hotkeys = { 0x61, 0x62, 0xFF };
                e.read_plane = 1;
            } },
    };
    for (const Case& c : cases) {
        start_in("C:\\WORK");
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "-now");
        ExpectedSettings expected;
        expected.resident = 0;
        c.change(expected);
        std::string context = describe(arguments);
        EXPECT_EQ(run(arguments), 0) << context;
        EXPECT_EQ(machine().console, "") << context;
        expect_settings(run_context.settings, expected, context);
        EXPECT_TRUE(sim::has_file(expected.base_name + (expected.png ? "00.PNG" : "00.bmp"))) << context;
    }
}

TEST_F(PictakeMain, RefusedCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message; // null: the usage text alone
    } const cases[] = {
        { { "-nowait" }, nullptr },
        { { "-no" }, nullptr },
        { { "-now2" }, nullptr },
        { { "-" }, nullptr },
        { { "/" }, nullptr },
        { { "-x" }, nullptr },
        { { "--now" }, nullptr },
        { { "-notex" }, nullptr },
        { { "-notexts" }, nullptr },
        { { "-nographs" }, nullptr },
        { { "-norpa" }, nullptr },
        { { "-plane" }, nullptr },
        { { "-plane3" }, nullptr },
        { { "-planes=3" }, nullptr },
        { { "-in" }, nullptr },
        { { "-ke" }, nullptr },
        { { "-rl" }, nullptr },
        { { "-rle8" }, nullptr },
        { { "-rlex" }, nullptr },
        { { "-games" }, nullptr },
        { { "-gam" }, nullptr },
        { { "-rle=1" }, nullptr },
        { { "-r" }, nullptr },
        { { "-pn" }, nullptr },
        { { "-pngs" }, nullptr },
        { { "-png8" }, nullptr },
        { { "-png=1" }, nullptr },
        { { "-p" }, nullptr },

        // Two kinds of file for one picture, in either order, however far apart.
        { { "-png", "-rle" }, kRleWithPng },
        { { "-RLE", "/png" }, kRleWithPng },
        { { "-png", "-now", "SHOT", "-notext", "-rle" }, kRleWithPng },

        { { "-int4" }, kBadInterrupt },
        { { "-int100" }, kBadInterrupt },
        { { "-int" }, kBadInterrupt },
        { { "-int0" }, kBadInterrupt },
        { { "-int2" }, kBadInterrupt },
        { { "-int-5" }, kBadInterrupt },
        { { "-int-FD" }, kBadInterrupt },
        { { "-intzz" }, kBadInterrupt },
        { { "-int10028" }, kBadInterrupt }, // 10028h: not cut to 16 bits
        { { "-int100000005" }, kBadInterrupt }, // beyond 32 bits: the largest integer
        { { "-int-FFFFFFFB" }, kBadInterrupt }, // below 32 bits: the smallest integer
        { { "-int-100000005" }, kBadInterrupt },

        { { "-key74zz" }, kBadHotkey },
        { { "-key80" }, kBadHotkey },
        { { "-keyF0" }, kBadHotkey },
        { { "-key8" }, kNoHotkey }, // one character: no pair at all
        { { "-key7" }, kNoHotkey },
        { { "-key" }, kNoHotkey },
        { { "-keyboard" }, kBadHotkey },
        { { "-key7g" }, kBadHotkey },
        { { "-keyg7" }, kBadHotkey },
        { { "-key-1" }, kBadHotkey },
        { { "-key740a80" }, kBadHotkey },
        { { "-key\x82\x60" }, kBadHotkey }, // full-width A in Shift-JIS
        { { "-key0001020304050607" }, kBadHotkey }, // eight codes do not fit with the terminator
        { { "-key7f7f7f7f7f7f7f7f" }, kBadHotkey },
        { { "-key7f7f7f7f7f7f7f7f7f7f" }, kBadHotkey },

        { { "-plane=4" }, kBadPlane },
        { { "-plane=-1" }, kBadPlane },
        { { "-plane=FF" }, kBadPlane },
        { { "-plane=10003" }, kBadPlane },
        { { "-plane=100000003" }, kBadPlane },

        { { "a?b" }, kBadBaseName },
        { { "a*" }, kBadBaseName },
        { { "PIC\\?" }, kBadBaseName },
        { { "C:\\WORK\\*.BMP" }, kBadBaseName },
        { { "..\\..\\SHOT" }, kBadBaseName }, // above the root of C:
        { { "\\..\\SHOT" }, kBadBaseName },
        { { "C:\\..\\SHOT" }, kBadBaseName },
        { { "Q:SHOT" }, kBadBaseName }, // no drive Q: to ask for its directory
        { { "1:SHOT" }, kBadBaseName },
    };
    for (const Case& c : cases) {
        start_in("C:\\WORK");
        std::string context = describe(c.arguments);
        EXPECT_EQ(run(c.arguments), -1) << context;
        EXPECT_EQ(machine().console, refusal(c.message)) << context;
        expect_untouched(context);
    }
}

TEST_F(PictakeMain, FirstErrorEndsTheRun)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
        bool resident; // as the arguments before the error left it
    } const cases[] = {
        { { "-now", "-int4", "BASE" }, kBadInterrupt, 0 },
        { { "-int4", "-key80" }, kBadInterrupt, 1 },
        { { "-key80", "-int4" }, kBadHotkey, 1 },
        { { "-plane=9", "-" }, kBadPlane, 1 },
        { { "-", "-int4" }, nullptr, 1 },
        { { "-now", "-bogus", "a?b" }, nullptr, 0 },
        { { "-nowait", "-now" }, nullptr, 1 },
        { { std::string(80, 'L'), "-int4" }, kBadBaseName, 1 },
        { { "-now", std::string(100, 'L'), "-bogus" }, kBadBaseName, 0 },
        // The pair is refused once every option has been read, before the
        // base name is looked at.
        { { "-png", "-rle", "-int4" }, kBadInterrupt, 1 },
        { { "-rle", "-now", "-png" }, kRleWithPng, 0 },
    };
    for (const Case& c : cases) {
        start_in("C:\\WORK");
        std::string context = describe(c.arguments);
        EXPECT_EQ(run(c.arguments), -1) << context;
        EXPECT_EQ(machine().console, refusal(c.message)) << context;
        EXPECT_EQ(run_context.settings.resident, c.resident) << context;
        if (c.message != kBadBaseName) {
            // The base name after the error is never taken, nor qualified.
            EXPECT_STREQ(run_context.settings.base_name, "IMAGE_") << context;
        }
        expect_untouched(context);
    }
}

TEST_F(PictakeMain, NotAPc98)
{
    const std::vector<std::vector<std::string>> command_lines = {
        {},
        { "-now" },
        { "-now", "SHOT" },
        { "-int4" },
        { "-key80" },
        { "-plane=9" },
        { "-nowait" },
        { "-" },
        { "a?b" },
        { std::string(126, 'N') },
    };
    // One machine fails the vectors, the other looks IBM-compatible.
    const std::function<void()> machines[] = {
        [] { sim::set_vector(0xDD, 0xFD80, 0x9999); },
        [] { sim::poke16(0x0040, 0x004A, 80); },
    };
    for (const auto& make_machine : machines) {
        for (const auto& arguments : command_lines) {
            start_in("C:\\WORK");
            make_machine();
            std::string context = describe(arguments);
            EXPECT_EQ(run(arguments), -1) << context;
            EXPECT_EQ(machine().console, refusal(kNotNecPc)) << context;
            expect_untouched(context);
            EXPECT_STREQ(run_context.settings.base_name, "IMAGE_") << context;
        }
    }
}

TEST_F(PictakeMain, BaseNameQualification)
{
    // A directory of 63 characters, the most DOS keeps as a current directory.
    const std::string deep = "ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJ";
    ASSERT_EQ(deep.size(), 63u);
    const std::string dir65 = "\\" + deep + "\\"; // the longest directory part the split keeps
    const std::string dir66 = "\\" + deep + "X\\"; // one more: cut, it would name another directory
    const std::string relative65 = deep + "X\\";
    const std::string relative66 = deep + "XY\\";
    const std::string refused;
    struct Case {
        const char* started_in;
        std::string argument; // empty: no base-name argument
        std::string base_name; // empty: refused
        int16_t status; // of the capture, where the name passes
    } const cases[] = {
        { "C:\\WORK", "", "C:\\WORK\\IMAGE_", 0 },
        { "A:\\", "", "A:\\IMAGE_", 0 },
        { "C:\\", "", "C:\\IMAGE_", 0 },
        { "C:\\WORK", "SCREENSHOT.PIC", "C:\\WORK\\SCREEN", 0 },
        { "C:\\WORK", "A:\\PIC\\SHOT.PIC", "A:\\PIC\\SHOT", 0 },
        { "C:\\WORK", "PIC\\SHOT", "PIC\\SHOT", 0 },
        { "C:\\WORK", "PIC/SHOT", "PIC/SHOT", 0 },
        { "C:\\WORK", "A:SHOT", "A:SHOT", 0 },
        { "C:\\WORK", "shot", "C:\\WORK\\shot", 0 },
        { "C:\\WORK", "SHOT.", "C:\\WORK\\SHOT", 0 },
        { "C:\\WORK", "LONGNAME.BMP", "C:\\WORK\\LONGNA", 0 },
        { "C:\\WORK", "A.B.C", "C:\\WORK\\A.B", 0 },
        { "C:\\WORK", "\\SHOT", "\\SHOT", 0 },
        { "C:\\WORK", "..\\SHOT", "..\\SHOT", 0 },
        { "C:\\WORK", "C:\\WORK\\", "C:\\WORK\\", 0 },
        { "C:\\WORK", "   SHOT", "C:\\WORK\\SHOT", 0 },
        // Wildcards are looked for in the name as merged, after the cuts.
        { "C:\\WORK", "ABCDEFG?", "C:\\WORK\\ABCDEF", 0 },
        { "C:\\WORK", "SHOT.?", "C:\\WORK\\SHOT", 0 },
        { "C:\\WORK", "P?C\\SHOT", refused, -1 },
        { "C:\\WORK", "SHO*", refused, -1 },
        { "C:\\WORK", std::string(79, 'L'), "C:\\WORK\\LLLLLL", 0 },
        // The directories below do not exist: the name passes, the capture fails.
        { "C:\\WORK", "C:" + dir65 + "N", "C:" + dir65 + "N", 1 },
        { "C:\\WORK", relative65 + "N", relative65 + "N", 1 },
        { "C:\\WORK", "C:" + dir66 + "N", refused, -1 },
        { "C:\\WORK", relative66 + "N", refused, -1 },
        { "C:\\WORK", "C:" + dir66, refused, -1 },
        { "C:\\WORK", std::string(80, 'L'), refused, -1 },
        { "C:\\WORK", std::string(200, 'L'), refused, -1 },
        { "C:\\WORK", "PIC\\" + std::string(76, 'L'), refused, -1 },
    };
    for (const Case& c : cases) {
        start_in(c.started_in);
        std::vector<std::string> arguments = { "-now" };
        if (!c.argument.empty()) {
            arguments.push_back(c.argument);
        }
        std::string context = describe(arguments) + " in " + c.started_in;
        EXPECT_EQ(run(arguments), c.status) << context;
        if (c.base_name.empty()) {
            EXPECT_EQ(machine().console, refusal(kBadBaseName)) << context;
            expect_untouched(context);
            continue;
        }
        EXPECT_EQ(std::string(run_context.settings.base_name), c.base_name) << context;
        if (c.status == 0) {
            EXPECT_TRUE(sim::has_file(c.base_name + "00.bmp")) << context;
        }
    }
}

TEST_F(PictakeMain, ShiftJisBaseNames)
{
    // ソ 83h 5Ch, 表 95h 5Ch, 能 94h 5Ch, 予 97h 5Ch, 十 8Fh 5Ch: second bytes
    // that read as '\' byte by byte. Each name is cut to six bytes on whole
    // characters, tied to the start directory, checked by the full path and
    // saved as number 00.
    struct Case {
        const char* started_in;
        const char* argument; // null: no base-name argument
        const char* base_name;
    } const cases[] = {
        { "C:\\WORK", "ソフトウェア", "C:\\WORK\\ソフト" },
        { "C:\\WORK", "表示画面表示", "C:\\WORK\\表示画" },
        { "C:\\WORK", "カタカナ表示", "C:\\WORK\\カタカ" },
        { "C:\\WORK", "能力開発", "C:\\WORK\\能力開" },
        { "C:\\WORK", "予定表", "C:\\WORK\\予定表" },
        { "C:\\WORK", "十", "C:\\WORK\\十" },
        // A lead byte in the sixth place: five bytes are kept.
        { "C:\\WORK", "Aあいう", "C:\\WORK\\Aあい" },
        { "C:\\WORK", "ｱｲｳ表示", "C:\\WORK\\ｱｲｳ表" },
        // Half-width katakana are one byte each.
        { "C:\\WORK", "ｶﾀｶﾅﾃｽﾄ", "C:\\WORK\\ｶﾀｶﾅﾃｽ" },
        { "C:\\WORK", "ｱｲ表示画", "C:\\WORK\\ｱｲ表示" },
        // Mixed, with an extension, which is left off.
        { "C:\\WORK", "SHOT表示.PIC", "C:\\WORK\\SHOT表" },
        { "C:\\WORK", "画面ｼｮｯﾄ.BMP", "C:\\WORK\\画面ｼｮ" },
        // A lone lead byte at the end is left off.
        { "C:\\WORK", "AB\x83", "C:\\WORK\\AB" },
        { "C:\\WORK", "ABCDE\x83", "C:\\WORK\\ABCDE" },
        // Kanji directories given in the base name keep it as given.
        { "C:\\WORK", "C:\\表\\ソ\\能力開発", "C:\\表\\ソ\\能力開" },
        { "C:\\WORK", "十\\予定", "十\\予定" },
        { "C:\\WORK", "十\\..\\予定", "十\\..\\予定" },
        // A kanji start directory: its text ends in 5Ch, and still gets its separator.
        { "C:\\ソ", nullptr, "C:\\ソ\\IMAGE_" },
        { "C:\\表\\十", "能力", "C:\\表\\十\\能力" },
        { "C:\\表\\十", "..\\ｿ", "..\\ｿ" },
    };
    for (const Case& c : cases) {
        start_in(c.started_in);
        sim::add_directory("C:\\表\\ソ");
        sim::add_directory("C:\\WORK\\十");
        sim::add_directory("C:\\表");
        machine().console.clear();
        std::vector<std::string> arguments = { "-now" };
        if (c.argument != nullptr) {
            arguments.push_back(c.argument);
        }
        std::string context = hex(c.base_name);
        ASSERT_EQ(run(arguments), 0) << context << machine().console;
        EXPECT_EQ(hex(run_context.settings.base_name), context);
        ASSERT_EQ(machine().created.size(), 1u) << context;
        EXPECT_EQ(machine().created[0], sim::resolve(std::string(c.base_name) + "00.bmp")) << context;
        EXPECT_EQ(sim::file(std::string(c.base_name) + "00.bmp").data.size(), 257078u) << context;
    }
}

TEST_F(PictakeMain, ShiftJisNamesFollowTheRangesDosReports)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> table;
        const char* argument;
        const char* base_name;
    } const cases[] = {
        // 表示画面 (95 5C 8E A6 89 E6 96 CA) is one name with 81h-9Fh as lead bytes.
        { "the PC-98's", { 0x81, 0x9F, 0xE0, 0xFC, 0, 0 }, "表示画面", "C:\\WORK\\表示画" },
        { "none: the PC-98's", { 0, 0 }, "表示画面", "C:\\WORK\\表示画" },
        // ｱ (B1h) is a byte of its own on the PC-98: ｱ\ is a directory.
        { "the PC-98's", { 0x81, 0x9F, 0xE0, 0xFC, 0, 0 }, "ｱ\\表示", "ｱ\\表示" },
        // A DOS with B1h as a lead byte: ｱ\ (B1 5C) is one character, and the
        // name, three characters, is tied to C:\WORK.
        { "81h-FEh", { 0x81, 0xFE, 0, 0 }, "ｱ\\表示", "C:\\WORK\\ｱ\\表示" },
    };
    for (const Case& c : cases) {
        start_in("C:\\WORK");
        sim::add_directory("C:\\WORK\\ｱ");
        machine().dbcs_table = c.table;
        ASSERT_EQ(run({ "-now", c.argument }), 0) << c.what << machine().console;
        EXPECT_STREQ(run_context.settings.base_name, c.base_name) << c.what;
    }
}

TEST_F(PictakeMain, DeepestCurrentDirectoryGivesTheLongestName)
{
    // "C:\" and 63 characters of directory: the base name reaches 73
    // characters and the file name 79, the most the 80-byte buffer holds.
    const std::string deep = "ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJK\\ABCDEFGH.IJ";
    start_in("C:\\" + deep);
    EXPECT_EQ(run({ "-now" }), 0);
    std::string base = "C:\\" + deep + "\\IMAGE_";
    ASSERT_EQ(base.size(), 73u);
    EXPECT_EQ(std::string(run_context.settings.base_name), base);
    ASSERT_EQ(machine().created.size(), 1u);
    EXPECT_EQ(machine().created[0], sim::resolve(base + "00.bmp"));
    EXPECT_EQ(sim::file(base + "00.bmp").data.size(), 257078u);
}

TEST_F(PictakeMain, CurrentDirectoryUnreadable)
{
    // Current drive D:, which DOS cannot tell the directory of.
    machine().current_drive = 3;
    EXPECT_EQ(run({ "-now" }), -1);
    EXPECT_EQ(machine().console, refusal(kBadBaseName));
    expect_untouched("no base name on drive D:");

    // A drive in the name: the current directory is not needed to qualify it.
    start_in("C:\\WORK");
    machine().current_drive = 3;
    EXPECT_EQ(run({ "-now", "A:SHOT" }), 0);
    EXPECT_STREQ(run_context.settings.base_name, "A:SHOT");
    EXPECT_TRUE(sim::has_file("A:\\SHOT00.bmp"));
}

TEST_F(PictakeMain, AbsoluteNameOnAMissingDrivePassesTheCheck)
{
    // Nothing needs drive Q:'s current directory, so the name passes; the
    // capture then cannot create the file.
    EXPECT_EQ(run({ "-now", "Q:\\SHOT" }), 1);
    EXPECT_STREQ(run_context.settings.base_name, "Q:\\SHOT");
    EXPECT_EQ(machine().console, "file Q:\\SHOT00.bmp can't open\r\n");
}

TEST_F(PictakeMain, LongestCommandTails)
{
    struct Case {
        std::string tail;
        int16_t status;
        const char* message; // for a refusal; null: the usage text alone
    } const cases[] = {
        { "-now -int" + std::string(116, '0') + "28", 0, nullptr },
        { "-now -plane=" + std::string(114, '0') + "3", 0, nullptr },
        { "-now " + std::string(122, 'L'), -1, kBadBaseName },
        { "-key" + std::string(123, '0'), -1, kBadHotkey },
        { "-key" + std::string(122, '0') + "x", -1, kBadHotkey },
        { "-int" + std::string(123, 'F'), -1, kBadInterrupt },
        { "-" + std::string(126, 'x'), -1, nullptr },
        { "-now" + std::string(123, 'w'), -1, nullptr },
        { "/" + std::string(126, '/'), -1, nullptr },
        { std::string(127, 'B'), -1, kBadBaseName },
        { "C:" + std::string(125, '\\'), -1, kBadBaseName },
        { std::string(126, 'B') + "?", -1, kBadBaseName },
    };
    for (const Case& c : cases) {
        start_in("C:\\WORK");
        ASSERT_EQ(c.tail.size(), 127u);
        EXPECT_EQ(run_tail(c.tail), c.status) << c.tail;
        if (c.status == 0) {
            EXPECT_EQ(machine().console, "") << c.tail;
            EXPECT_TRUE(sim::has_file("C:\\WORK\\IMAGE_00.bmp")) << c.tail;
            continue;
        }
        EXPECT_EQ(machine().console, refusal(c.message)) << c.tail;
        expect_untouched(c.tail);
    }

    start_in("C:\\WORK");
    EXPECT_EQ(run_tail("-now -int" + std::string(116, '0') + "28"), 0);
    EXPECT_EQ(run_context.settings.interrupt_number, 0x28);
    start_in("C:\\WORK");
    EXPECT_EQ(run_tail("-now -plane=" + std::string(114, '0') + "3"), 0);
    EXPECT_EQ(run_context.settings.read_plane, 3);
}

TEST_F(PictakeMain, ManyShortArguments)
{
    // 64 one-letter base names: the last counts.
    std::string names;
    for (int i = 0; i < 64; ++i) {
        names += std::string(names.empty() ? "" : " ") + static_cast<char>('A' + i % 26);
    }
    ASSERT_EQ(names.size(), 127u);
    EXPECT_EQ(run_tail(names), 1); // resident: nothing captured
    EXPECT_STREQ(run_context.settings.base_name, "C:\\WORK\\L");

    // Every kind of option, twice over, the later one counting.
    start_in("C:\\WORK");
    std::string options = "-int5 -key00 -plane=1 -now -notext /nograph -norpal -int60 -key6162 -plane=2 "
                          "/NOW /NOTEXT -NoGraph -NORPAL -INT61 -KEY7f SHOT";
    ASSERT_LE(options.size(), 127u);
    EXPECT_EQ(run_tail(options), 0) << options;
    ExpectedSettings expected;
    expected.resident = 0;
    expected.text_layer = 0;
    expected.graphics_layer = 0;
    expected.resident_palette = 0;
    expected.interrupt_number = 0x61;
    expected.hotkeys = { 0x7F, 0xFF };
    expected.read_plane = 2;
    expected.base_name = "C:\\WORK\\SHOT";
    expect_settings(run_context.settings, expected, options);
    EXPECT_TRUE(sim::has_file("C:\\WORK\\SHOT00.bmp"));

    // The longest hotkey list, over and over.
    start_in("C:\\WORK");
    std::string keys = "-now";
    for (int i = 0; i < 6; ++i) {
        keys += " -key7f7f7f7f7f7f7f";
    }
    ASSERT_LE(keys.size(), 127u);
    EXPECT_EQ(run_tail(keys), 0);
    EXPECT_EQ(hex(run_context.settings.hotkeys.codes, 8), "7F 7F 7F 7F 7F 7F 7F FF ");
}

}
