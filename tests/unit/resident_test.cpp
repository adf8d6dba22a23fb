// The hotkey handler and the resident run on the simulated machine: the
// interpreter is a scripted child program that raises interrupts.
#include "pictake/capture.h"
#include "pictake/entry/session.h"
#include "pictake/hotkey.h"
#include "pictake/hotkey_state.h"
#include "pictake/settings.h"
#include "pictake/shell.h"
#include "pictake/startup/hotkey_setup.h"
#include "platform/files.h"
#include "platform/interrupt_hook.h"
#include "platform/sim/interrupt_hook.h"
#include "platform/sim/process.h"
#include "platform/vectors.h"
#include "runtime/startup/string.h"
#include "sim_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Printed before the interpreter starts, so it heads the console in each run below.
// console_after_notice checks it and cuts it off, and the tests then compare only what the session
// and the final report printed.
const std::string kNotice = "...to return, type \"exit\"\r\r\n";

class Resident : public SimulatedPc98 {
protected:
    // The run's context, and its settings under the name the tests use.
    CaptureContext run {};
    // A reference into run, so it stays valid when SetUp assigns a fresh CaptureContext to run:
    // the assignment replaces the contents, not the object.
    CaptureSettings& capture_settings = run.settings;

    void SetUp() override
    {
        SimulatedPc98::SetUp();
        sim::reset_process();
        run = CaptureContext();
        capture_settings.resident = true;
        rt::strcpy(capture_settings.base_name, "C:\\IMAGE_");
        capture_settings.hotkeys = HotkeyList { { 0x74, 0x0A, kHotkeyEnd, 0, 0, 0, 0, 0 } };
        capture_settings.interrupt_number = 0x28;
        sim::set_vector(0x28, 0xF000, 0x2828);
        sim::set_vector(0x24, 0xF000, 0x2424);
        // The GDC's retrace bit as if the retrace came and went between any
        // two reads of it (a release is seen within five); the other ports
        // as port_values say.
        status_reads = 0;
        machine().port_reader = [this](uint16_t port) -> uint8_t {
            if (port == kGdcStatus) {
                return (status_reads++ & 1) != 0 ? kInRetrace : 0;
            }
            return other_port(port);
        };
    }

    static const uint16_t kGdcStatus = 0xA0;
    static const uint8_t kInRetrace = 0x20;
    int status_reads = 0;

    static uint8_t other_port(uint16_t port)
    {
        auto it = sim::machine().port_values.find(port);
        return it == sim::machine().port_values.end() ? 0xFF : it->second;
    }

    sim::Process& process() { return sim::process(); }

    // The interpreter: runs while(...) and raises the hooked interrupt.
    void interpreter(std::function<void()> session)
    {
        // The child's answer is the DOS error of starting it, and 0 means it ran. The session is
        // copied into the child, but what it captured by reference must still be alive when
        // run_capture calls it.
        process().child = [session] {
            session();
            return static_cast<uint16_t>(0);
        };
    }

    // One press of the hotkey: held over count occurrences of the
    // interrupt, then one occurrence that finds it up (and waits in it until
    // the retrace has started twice).
    static void press(uint8_t number, int count)
    {
        // Raises count + 1 interrupts in all: press(0x28, 3) gives three with both keys down and
        // one with them up. The last one matters as much as the others, because a new capture
        // needs an occurrence that found the hotkey released.
        sim::hold_keys({ 0x74, 0x0A });
        for (int i = 0; i < count; ++i) {
            sim::raise_interrupt(number);
        }
        sim::hold_keys({});
        sim::raise_interrupt(number);
    }

    std::string console_after_notice()
    {
        const std::string& out = machine().console;
        EXPECT_EQ(out.compare(0, kNotice.size(), kNotice), 0) << out;
        return out.substr(kNotice.size());
    }
};

// The number of sense calls is checked along with the answer, as it shows where the walk through
// the list stops. An empty list answers false without asking for a key, so it cannot count as "all
// held".
TEST(AllHotkeysHeld, Lists)
{
    struct Case {
        HotkeyList list;
        std::vector<uint8_t> held;
        bool answer;
        size_t sense_calls;
    } cases[] = {
        { { { kHotkeyEnd } }, { 0x74, 0x0A }, false, 0 },
        { { { 0x74, 0x0A, kHotkeyEnd } }, { 0x74, 0x0A }, true, 2 },
        { { { 0x74, 0x0A, kHotkeyEnd } }, { 0x0A }, false, 1 }, // the first key up: nothing more is asked
        { { { 0x74, 0x0A, kHotkeyEnd } }, { 0x74 }, false, 2 },
        { { { 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00, kHotkeyEnd } }, { 0x00, 0x7F }, true, 7 },
    };
    for (const Case& c : cases) {
        sim::reset();
        for (uint8_t code : c.held) {
            // A key code holds its group in the upper bits and its bit in the lower three: 0x74 is
            // group 14, mask 0x10, and 0x0A is group 1, mask 0x04. In the last case 0x00 and 0x7F
            // fall in groups 0 and 15, and seven entries still cost seven calls: a repeated key is
            // asked for again.
            sim::machine().key_groups[code >> 3] |= static_cast<uint8_t>(1u << (code & 7));
        }
        EXPECT_EQ(all_hotkeys_held(c.list), c.answer);
        EXPECT_EQ(sim::machine().key_sense_calls.size(), c.sense_calls);
    }
}

// The rule behind the table: a critical error flag other than 0 forbids DOS calls for every
// interrupt number listed. Otherwise InDOS must be 0, except on interrupt 0x28, where 1 is allowed
// too; a value of 2 there means DOS was entered once more and is refused.
TEST(DosCallsAllowed, InDosAndCriticalError)
{
    struct Case {
        uint8_t indos;
        uint8_t critical;
        uint16_t interrupt_number;
        bool allowed;
    } cases[] = {
        { 0, 0, 0x28, true },
        { 1, 0, 0x28, true },
        { 2, 0, 0x28, false },
        { 0, 1, 0x28, false },
        { 0, 0, 0x08, true },
        { 1, 0, 0x08, false },
        { 0, 0, 5, true },
        { 1, 0, 5, false },
        { 0, 0xFF, 5, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_calls_allowed(c.indos, c.critical, c.interrupt_number), c.allowed)
            << int(c.indos) << " " << int(c.critical) << " " << c.interrupt_number;
    }
}

TEST_F(Resident, NothingPressed)
{
    interpreter([] {
        for (int i = 0; i < 5; ++i) {
            sim::raise_interrupt(0x28);
        }
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(console_after_notice(), "no image captured.\r\n");
    EXPECT_TRUE(machine().created.empty());
    EXPECT_EQ(sim::interrupt_hook().chained.size(), 5u) << "every occurrence is passed on";
    EXPECT_TRUE(far_equal(dos_get_vector(0x28), FarPtr::at(0xF000, 0x2828)));
}

// run_capture answers 1 for one capture and for three alike: it tells whether something was saved,
// not how much. The count appears only in the report, whose wording stays "image" for any number.
TEST_F(Resident, CapturesAreCountedAndReported)
{
    struct Case {
        int captures;
        int16_t answer;
        const char* report;
    } cases[] = {
        { 1, 1, "1 image captured.\r\n" },
        { 3, 1, "3 image captured.\r\n" },
    };
    for (const Case& c : cases) {
        SetUp();
        interpreter([&] {
            // An occurrence with the keys up must leave no file. It is also the + 1 in the chained
            // count below: three captures of four occurrences each, plus this one, make 13.
            sim::raise_interrupt(0x28); // keys up
            for (int i = 0; i < c.captures; ++i) {
                press(0x28, 3);
            }
        });
        EXPECT_EQ(run_capture(run), c.answer);
        EXPECT_EQ(console_after_notice(), c.report);
        for (int i = 0; i < c.captures; ++i) {
            std::string name = "C:\\IMAGE_0" + std::to_string(i) + ".BMP";
            ASSERT_TRUE(sim::has_file(name)) << name;
            // 1078 bytes of headers and palette (54 + 256 * 4) and 640 * 400 pixels of one byte:
            // 1078 + 256000 = 257078.
            EXPECT_EQ(sim::file(name).data.size(), 257078u);
        }
        EXPECT_EQ(machine().created.size(), static_cast<size_t>(c.captures)) << "one file a press";
        EXPECT_EQ(sim::interrupt_hook().chained.size(), static_cast<size_t>(4 * c.captures + 1));
        EXPECT_TRUE(machine().blocks.empty()) << "both blocks released";
    }
}

// The refused create uses up its number, so the next picture is 02 and 01 stays free. The error
// hits one create only, and the second press is held for two occurrences: if a failed save were
// tried again within the press, a third image would be counted.
TEST_F(Resident, FailedSavesAreReportedApart)
{
    interpreter([&] {
        press(0x28, 1);
        machine().create_error = dos_error::kAccessDenied;
        press(0x28, 2);
        press(0x28, 1);
    });
    EXPECT_EQ(run_capture(run), 1);
    // The message shows the extension in small letters, while the simulated disk lists the same
    // files under capitals. Both spellings in these tests are intended.
    EXPECT_EQ(console_after_notice(),
        "file C:\\IMAGE_01.bmp can't open\r\n"
        "2 image captured.\r\n"
        "1 image could not be saved.\r\n");
    EXPECT_TRUE(sim::has_file("C:\\IMAGE_00.BMP"));
    EXPECT_TRUE(sim::has_file("C:\\IMAGE_02.BMP"));
}

TEST_F(Resident, AMessageAtInterruptTimeLeavesTheScreenAsItWas)
{
    // The capture reads the screen where it is; a message printed inside
    // the handler changes it, and the handler puts it back. The copy it
    // keeps lies over the line tables: the next picture is still right.
    capture_settings.text_layer = true;
    capture_settings.graphics_layer = true;
    // Fills the character codes and the attributes with changing values, so that a byte restored
    // to the wrong place shows. The attribute formula keeps the low five bits at 1 and steps only
    // the upper three.
    for (uint16_t i = 0; i < 0x2000; ++i) {
        sim::poke8(0xA000, i, static_cast<uint8_t>(i % 2 == 0 ? 0x21 + i % 90 : 0));
        sim::poke8(0xA200, i, static_cast<uint8_t>(i * 32 + 0xE1));
    }
    // 32000 bytes are one plane of 640 x 400 at eight pixels a byte. Each plane gets different
    // values, so planes that were swapped or damaged would change the picture.
    for (uint16_t i = 0; i < 32000; i += 3) {
        sim::poke8(0xA800, i, static_cast<uint8_t>(i));
        sim::poke8(0xB000, i, static_cast<uint8_t>(i >> 2));
        sim::poke8(0xB800, i, static_cast<uint8_t>(i >> 3));
    }
    interpreter([&] {
        // Taken before console output is sent to the text screen and before the first press. The
        // 0x4000 bytes from segment 0xA000 cover both the codes and the attributes at 0xA200.
        std::vector<uint8_t> screen(
            sim::linear(FarPtr::at(0xA000, 0)), sim::linear(FarPtr::at(0xA000, 0)) + 0x4000);
        machine().console_on_text_screen = true;
        press(0x28, 1);
        // Counted from the writes made so far, so the failure falls in the second save and not in
        // the first. Its error message is what disturbs the screen.
        machine().fail_write_at = machine().write_calls + 50;
        press(0x28, 1);
        EXPECT_TRUE(std::equal(screen.begin(), screen.end(), sim::linear(FarPtr::at(0xA000, 0))))
            << "the screen after the failed save";
        machine().fail_write_at = 0;
        press(0x28, 1);
        machine().console_on_text_screen = false;
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(machine().console.find("file C:\\IMAGE_01.bmp write error"), kNotice.size());
    // The first and third presses see the same screen, so their files must match byte for byte. A
    // line table left damaged by the saved screen copy would show up as a difference here.
    EXPECT_EQ(sim::file("C:\\IMAGE_02.BMP").data, sim::file("C:\\IMAGE_00.BMP").data)
        << "the picture after the failed save";
}

// With nothing saved the answer is 0, and both report lines appear: none captured, one not saved.
// The hotkey is never released here, and the failure is still counted.
TEST_F(Resident, OnlyFailuresAnswerFailure)
{
    machine().fail_write_at = 1;
    interpreter([&] {
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x28);
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(console_after_notice(),
        "file C:\\IMAGE_00.bmp write error\r\n"
        "no image captured.\r\n"
        "1 image could not be saved.\r\n");
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.BMP")) << "the failed save's file is deleted";
}

TEST_F(Resident, FullDiskIsNotCounted)
{
    // One whole file fits, the next stops in its bands, the third gets
    // nothing: only the first counts as captured.
    machine().disk_free_bytes = 257078 + 1078 + 2 * 10240 + 100;
    interpreter([&] {
        press(0x28, 1);
        press(0x28, 1);
        press(0x28, 1);
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(console_after_notice(),
        "file C:\\IMAGE_01.bmp write error\r\n"
        "file C:\\IMAGE_02.bmp write error\r\n"
        "1 image captured.\r\n"
        "2 image could not be saved.\r\n");
    EXPECT_EQ(sim::file("C:\\IMAGE_00.BMP").data.size(), 257078u);
    // What the failed saves wrote is no picture: closed, then deleted.
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_01.BMP"));
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_02.BMP"));
    EXPECT_EQ(machine().deleted, (std::vector<std::string> { "C:\\IMAGE_01.BMP", "C:\\IMAGE_02.BMP" }));
    EXPECT_TRUE(machine().open_files.empty());
}

TEST_F(Resident, DosBusySkipsTheCaptureWithoutCallingDos)
{
    struct Case {
        uint16_t interrupt_number;
        uint8_t indos;
        uint8_t critical_error;
        bool captures;
    } cases[] = {
        { 0x28, 1, 0, true }, // INT 28h comes from DOS's own input wait
        { 0x28, 2, 0, false },
        { 0x28, 0, 1, false },
        { 0x08, 1, 0, false },
        { 0x08, 0, 0, true },
    };
    for (const Case& c : cases) {
        SetUp();
        capture_settings.interrupt_number = c.interrupt_number;
        sim::set_vector(static_cast<uint8_t>(c.interrupt_number), 0xF000, 0x0808);
        // The critical error flag is the byte just before the InDOS flag, hence the offset minus 1
        // below. Both are set after SetUp and before the run, so they hold for the whole session.
        FarPtr indos = sim::interrupt_hook().indos_flag;
        sim::poke8(indos.segment, indos.offset, c.indos);
        sim::poke8(indos.segment, static_cast<uint16_t>(indos.offset - 1), c.critical_error);
        interpreter([&] {
            sim::hold_keys({ 0x74, 0x0A });
            sim::raise_interrupt(static_cast<uint8_t>(c.interrupt_number));
        });
        run_capture(run);
        if (c.captures) {
            EXPECT_EQ(console_after_notice(), "1 image captured.\r\n");
            EXPECT_EQ(machine().created.size(), 1u);
        } else {
            EXPECT_EQ(console_after_notice(), "no image captured.\r\n1 image could not be saved.\r\n");
            EXPECT_TRUE(machine().created.empty());
            // Not only is no file created: even the query whether a name is taken is a DOS call,
            // and it must not be made while DOS is busy.
            EXPECT_TRUE(machine().attribute_queries.empty());
        }
    }
}

// Looks at the vector after the run only. What it holds while a file is being created is checked
// in SaveRunsAsOurProcessAndPutsDosStateBack.
TEST_F(Resident, CriticalErrorHandlerOnlyDuringTheSave)
{
    interpreter([&] {
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x28);
    });
    run_capture(run);
    EXPECT_TRUE(far_equal(dos_get_vector(0x24), FarPtr::at(0xF000, 0x2424)));
}

TEST_F(Resident, BusyHandlerPassesOnAtOnce)
{
    interpreter([&] {
        sim::hold_keys({ 0x74, 0x0A });
        // Set by hand to stand for an occurrence that arrives while the handler is already at
        // work. The hotkey is held, so only the busy flag can keep the body from capturing; the
        // old handler must still be reached.
        sim::interrupt_hook().busy = true;
        sim::raise_interrupt(0x28);
        sim::interrupt_hook().busy = false;
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_TRUE(machine().created.empty());
    EXPECT_EQ(sim::interrupt_hook().chained.size(), 1u);
}

// Interrupt 5 is the request itself, so the hotkey is not asked for and no release is needed
// between captures: two occurrences in a row give two files.
TEST_F(Resident, Interrupt5CapturesEveryTimeAndReturnsItself)
{
    capture_settings.interrupt_number = 5;
    sim::set_vector(5, 0xF000, 0x0505);
    interpreter([&] {
        sim::raise_interrupt(5); // no key held
        sim::raise_interrupt(5);
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(console_after_notice(), "2 image captured.\r\n");
    EXPECT_EQ(sim::interrupt_hook().returned_directly, 2);
    EXPECT_TRUE(sim::interrupt_hook().chained.empty()) << "the old handler of interrupt 5 is never called";
}

TEST_F(Resident, EmptyHotkeyListNeverCaptures)
{
    capture_settings.hotkeys = HotkeyList { { kHotkeyEnd } };
    interpreter([&] {
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x28);
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_TRUE(machine().created.empty());
}

// The child replaces the hooked vector and leaves it so. The run puts back the address it found at
// the start, without regard to what the vector holds by then.
TEST_F(Resident, OldVectorComesBackWhateverTheChildDid)
{
    interpreter([&] { sim::set_vector(0x28, 0x5000, 0x0001); });
    run_capture(run);
    EXPECT_TRUE(far_equal(dos_get_vector(0x28), FarPtr::at(0xF000, 0x2828)));
}

TEST_F(Resident, TouchedStackGuardStopsFurtherCaptures)
{
    // Three presses, two images: the press right after the guard is damaged still saves, and the
    // one after that is refused. The refused press is held for three occurrences but counts once
    // as not saved.
    interpreter([&] {
        press(0x28, 1);
        handler_stack()[0] = 0; // as if a capture had reached the guard
        press(0x28, 1);
        press(0x28, 3);
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(console_after_notice(), "2 image captured.\r\n1 image could not be saved.\r\n");
}

TEST_F(Resident, InterpreterGetsAnEmptyTailAndOurEnvironment)
{
    interpreter([] {});
    run_capture(run);
    ASSERT_EQ(process().exec_calls.size(), 1u);
    const auto& call = process().exec_calls[0];
    EXPECT_EQ(call.program, "A:\\COMMAND.COM");
    // The tail is a length byte and the text, closed by a carriage return that the length leaves
    // out; an empty one is therefore 0 and '\r'.
    EXPECT_EQ(call.command_tail, (std::vector<uint8_t> { 0, '\r' }));
    std::string environment(call.environment.begin(), call.environment.end());
    // The length must be given, since the text holds zero bytes: 22 + 1 for COMSPEC, 8 + 1 for
    // PATH, and one more zero that ends the block make 33.
    EXPECT_EQ(environment, std::string("COMSPEC=A:\\COMMAND.COM\0PATH=A:\\\0\0", 33));
}

TEST_F(Resident, LargeEnvironmentReachesTheInterpreterWhole)
{
    // DOS copies the environment itself: 4 KB of it, of which the program
    // keeps no copy, reach the interpreter whole.
    std::string path = "PATH=" + std::string(4096, 'A');
    process().environment = { "COMSPEC=A:\\COMMAND.COM", path };
    interpreter([] {});
    run_capture(run);
    ASSERT_EQ(process().exec_calls.size(), 1u);
    EXPECT_EQ(process().exec_calls[0].environment.size(), 23u + path.size() + 2);
    EXPECT_EQ(console_after_notice(), "no image captured.\r\n");
}

TEST_F(Resident, InterpreterThatCannotRun)
{
    // One line says why, before the report; the run answers failure.
    struct Case {
        const char* why;
        std::function<void(sim::Process&)> arrange;
        size_t exec_calls;
        const char* console;
    } cases[] = {
        { "COMSPEC not set", [](sim::Process& r) { r.environment = { "PATH=A:\\" }; }, 0,
            "no image captured.\r\n" },
        { "missing file", [](sim::Process& r) { r.child = [] { return uint16_t { 2 }; }; }, 1,
            "command interpreter A:\\COMMAND.COM can't run: file not found\r\nno image captured.\r\n" },
        { "missing directory", [](sim::Process& r) { r.child = [] { return uint16_t { 3 }; }; }, 1,
            "command interpreter A:\\COMMAND.COM can't run: path not found\r\nno image captured.\r\n" },
        { "too little memory", [](sim::Process& r) { r.child = [] { return uint16_t { 8 }; }; }, 1,
            "command interpreter A:\\COMMAND.COM can't run: not enough memory\r\nno image captured.\r\n" },
        { "not a program", [](sim::Process& r) { r.child = [] { return uint16_t { 11 }; }; }, 1,
            "command interpreter A:\\COMMAND.COM can't run: bad format\r\nno image captured.\r\n" },
        { "an error without words", [](sim::Process& r) { r.child = [] { return uint16_t { 86 }; }; }, 1,
            "command interpreter A:\\COMMAND.COM can't run: DOS error 86\r\nno image captured.\r\n" },
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange(process());
        EXPECT_EQ(run_capture(run), 0) << c.why;
        EXPECT_EQ(console_after_notice(), c.console) << c.why;
        EXPECT_EQ(process().exec_calls.size(), c.exec_calls) << c.why;
        EXPECT_TRUE(far_equal(dos_get_vector(0x28), FarPtr::at(0xF000, 0x2828))) << c.why;
    }
}

// The table tests both edges of the range that runs the old handler first, 0x08 to 0x17: 0x07 and
// 0x18 lie just outside it and run the handler's own body first. Interrupt 5 is the exception that
// does not chain at all.
TEST(ChainOrder, IrqVectorsFirstCopyKeyNeverOthersAfter)
{
    struct Case {
        uint8_t number;
        hook_chain::Order order;
    } const cases[] = {
        { 0x05, hook_chain::Unchained },
        { 0x07, hook_chain::PreviousAfterBody },
        { 0x08, hook_chain::PreviousFirst }, // timer, IRQ 0
        { 0x0A, hook_chain::PreviousFirst }, // VSYNC, IRQ 2
        { 0x0F, hook_chain::PreviousFirst },
        { 0x10, hook_chain::PreviousFirst }, // the slave 8259
        { 0x17, hook_chain::PreviousFirst },
        { 0x18, hook_chain::PreviousAfterBody }, // the CRT BIOS
        { 0x1B, hook_chain::PreviousAfterBody },
        { 0x28, hook_chain::PreviousAfterBody },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chain_order_for(c.number), c.order) << std::hex << int(c.number);
    }
}

TEST_F(Resident, IrqVectorPassesOnFirstAndKeepsNestedOccurrencesOut)
{
    // The timer's next tick comes during the capture (interrupts are on):
    // its previous handler runs, the body does not, and it returns itself.
    for (uint8_t number : { uint8_t { 0x08 }, uint8_t { 0x0A }, uint8_t { 0x12 } }) {
        SetUp();
        capture_settings.interrupt_number = number;
        sim::set_vector(number, 0xF000, 0x0808);
        bool enabled_in_body = false;
        bool nested = false;
        // The keys are sensed from within the body, which makes this hook the place to look at the
        // interrupt state and to let another occurrence in. It still answers the real key state,
        // so the hotkey is seen as held and the capture goes on.
        machine().key_sense_hook = [&](uint8_t group) {
            enabled_in_body = sim::interrupt_hook().interrupts_enabled;
            if (!nested && sim::interrupt_hook().busy) {
                // Set before the interrupt is raised, not after: were the keys sensed again during
                // the nested occurrence, the hook would otherwise raise one more, and so on
                // without end.
                nested = true;
                sim::raise_interrupt(number);
            }
            return machine().key_groups[group];
        };
        interpreter([&] { press(number, 1); });
        EXPECT_EQ(run_capture(run), 1) << int(number);
        EXPECT_EQ(console_after_notice(), "1 image captured.\r\n");
        // Occurrence 1: previous, interrupts on, body (with the nested one:
        // previous, IRET), IRET; occurrence 2, the key up: the same, no file.
        EXPECT_EQ(sim::interrupt_hook().trace, "PIBPRRPIBR") << int(number);
        EXPECT_TRUE(enabled_in_body);
        // Two occurrences from the press, held and released, and the nested one.
        EXPECT_EQ(sim::interrupt_hook().chained.size(), 3u) << "every occurrence reached the old handler";
    }
}

TEST_F(Resident, SoftwareInterruptsKeepTheirOrder)
{
    struct Case {
        uint8_t number;
        const char* trace;
    } const cases[] = {
        { 0x28, "BPBP" }, // the body, then the old handler
        { 0x05, "BRBR" }, // the body alone
    };
    for (const Case& c : cases) {
        SetUp();
        capture_settings.interrupt_number = c.number;
        sim::set_vector(c.number, 0xF000, 0x0505);
        interpreter([&] { press(c.number, 1); });
        run_capture(run);
        EXPECT_EQ(sim::interrupt_hook().trace, c.trace) << int(c.number);
    }
}

TEST_F(Resident, OnePressOneCapture)
{
    // However many occurrences find the hotkey held, a press writes one file;
    // the next needs an occurrence that found it up.
    interpreter([&] {
        // Four images: one for each of the two presses, one for the third hold, and one for the
        // fourth, made possible by the occurrence that found only 0x74 down. The last occurrence
        // finds the keys still held and adds nothing.
        press(0x28, 7);
        press(0x28, 1);
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x28);
        sim::hold_keys({ 0x74 }); // half let go is up
        sim::raise_interrupt(0x28);
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x28);
        sim::raise_interrupt(0x28);
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(console_after_notice(), "4 image captured.\r\n");
    EXPECT_EQ(machine().created.size(), 4u);
}

TEST_F(Resident, ReleaseWaitsForTheRepeatOrTwoRetraces)
{
    // A held key comes back from the keyboard as a break and a make every
    // 33 ms, so the bitmap shows it up for a moment. The first occurrence
    // that finds the hotkey up waits, with interrupts enabled, until it is
    // held again (the press goes on: the next occurrence captures nothing)
    // or the retrace has started twice (it was let go: the next captures).
    // Status is the retrace bit at each read during the wait ('.' outside,
    // 'r' in; the last holds on); held_after, the key senses after which a
    // keyboard interrupt has made the hotkey held again (0: never),
    // counting the body's own first look.
    struct Case {
        const char* status;
        size_t held_after;
        int files;
        size_t status_reads;
    } const cases[] = {
        { ".r.r", 0, 2, 4 }, // let go: a start, then another
        { "r.r.r", 0, 2, 5 }, // a start needs a read outside retrace first
        { ".rrr...rr", 0, 2, 8 }, // a long retrace is one start
        { ".r.r", 2, 1, 2 }, // the repeat's make comes first (one sense a look, CTRL being up)
        { ".r.r", 4, 2, 4 }, // held again only after the second start: a new press
        { ".", 0, 2, kReleaseWaitReads }, // the bit never changes: the wait is bounded
        { "r", 0, 2, kReleaseWaitReads },
    };
    const HotkeyList lists[] = {
        { { 0x74, 0x0A, kHotkeyEnd } }, { { 0x0A, kHotkeyEnd } }, // one key, which itself repeats
    };
    for (uint8_t number : { uint8_t { 0x28 }, uint8_t { 0x09 }, uint8_t { 0x08 } }) {
        for (const HotkeyList& list : lists) {
            for (const Case& c : cases) {
                SetUp();
                capture_settings.interrupt_number = number;
                capture_settings.hotkeys = list;
                sim::set_vector(number, 0xF000, 0x0909);
                std::string status = c.status;
                size_t reads = 0;
                bool waiting = false;
                bool enabled_while_waiting = true;
                size_t senses = 0;
                machine().port_reader = [&](uint16_t port) -> uint8_t {
                    if (port == kGdcStatus) {
                        char bit = status[std::min(reads, status.size() - 1)];
                        ++reads;
                        return bit == 'r' ? kInRetrace : 0;
                    }
                    return other_port(port);
                };
                machine().key_sense_hook = [&](uint8_t group) {
                    if (waiting) {
                        // The body's first look comes before the wait.
                        if (senses != 0 && !sim::interrupt_hook().interrupts_enabled) {
                            enabled_while_waiting = false;
                        }
                        if (++senses > c.held_after && c.held_after != 0) {
                            sim::hold_keys({ 0x74, 0x0A });
                        }
                    }
                    return machine().key_groups[group];
                };
                interpreter([&] {
                    sim::hold_keys({ 0x74, 0x0A });
                    sim::raise_interrupt(number);
                    sim::hold_keys({});
                    waiting = true;
                    sim::raise_interrupt(number);
                    waiting = false;
                    sim::hold_keys({ 0x74, 0x0A });
                    sim::raise_interrupt(number);
                });
                run_capture(run);
                std::string what = std::string(c.status) + " held after " + std::to_string(c.held_after)
                    + " at " + std::to_string(number) + " with "
                    + std::to_string(list.codes[1] == kHotkeyEnd ? 1 : 2) + " keys";
                EXPECT_EQ(machine().created.size(), static_cast<size_t>(c.files)) << what;
                EXPECT_EQ(reads, c.status_reads) << what;
                EXPECT_TRUE(enabled_while_waiting) << what;
            }
        }
    }
}

TEST_F(Resident, HeldFourSecondsWithRepeatsIsOnePress)
{
    // 4 s of repeats at INT 28h with the hotkey found up in some of the
    // gaps, then two presses with a release between them: three files.
    int senses_to_make = 0;
    machine().key_sense_hook = [&](uint8_t group) {
        // The make comes while the wait looks: after the body's first look
        // (CTRL held, 0 up) and one sense of the wait's.
        if (senses_to_make != 0 && --senses_to_make == 0) {
            sim::hold_keys({ 0x74, 0x0A });
        }
        return machine().key_groups[group];
    };
    interpreter([&] {
        sim::hold_keys({ 0x74, 0x0A });
        for (int repeat = 0; repeat < 105; ++repeat) {
            sim::raise_interrupt(0x28);
            if (repeat % 3 == 0) { // the break seen by an occurrence
                sim::hold_keys({ 0x74 });
                senses_to_make = 3;
                sim::raise_interrupt(0x28);
            }
        }
        sim::hold_keys({});
        sim::raise_interrupt(0x28);
        press(0x28, 1);
        press(0x28, 1);
    });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(console_after_notice(), "3 image captured.\r\n");
    EXPECT_EQ(machine().created.size(), 3u);
}

// -game: the keyboard interrupt watches the hotkey; the capture waits for
// the program's next INT 18h (a game's once a frame) or INT 28h, and when
// the hotkey is let go with neither come, it is tried at that keyboard
// interrupt. Every guard holds at each.
class GameMode : public Resident {
protected:
    void SetUp() override
    {
        Resident::SetUp();
        capture_settings.game = true;
        capture_settings.interrupt_number = 0x28; // unused with -game
        sim::set_vector(0x09, 0xF000, 0x0909);
        sim::set_vector(0x18, 0xF000, 0x1818);
    }
};

TEST_F(GameMode, CaptureAtTheFirstSafeMomentAfterThePress)
{
    // One letter an event: K a keyboard interrupt that finds the hotkey held
    // (its make), k one that finds it up and let go, r one that finds it up
    // while the repeat's make follows during its wait, u the hotkey let go
    // with no keyboard interrupt seen; V the program's INT
    // 18h, I INT 28h; D and d InDOS 1 and 0, B and b a caller inside INT
    // 1Bh and none. Captures marks the events that wrote a file with '*'.
    struct Case {
        const char* events;
        const char* captures;
        const char* report;
    } const cases[] = {
        { "KVkV", ".*..", "1 image captured.\r\n" }, // the next INT 18h
        { "KVVVk", ".*...", "1 image captured.\r\n" }, // once a press
        { "KIkV", ".*..", "1 image captured.\r\n" }, // INT 28h
        { "KkV", ".*.", "1 image captured.\r\n" }, // neither: when let go
        { "KKKk", "...*", "1 image captured.\r\n" },
        { "KrVk", "..*.", "1 image captured.\r\n" }, // a repeat is no release
        { "KVkKVk", ".*..*.", "2 image captured.\r\n" },
        { "VIkV", "....", "no image captured.\r\n" }, // no press
        { "DKVIkd", "...*..", "1 image captured.\r\n" }, // InDOS 1 holds INT 18h off, not INT 28h
        { "DKVkd", ".....", "no image captured.\r\n1 image could not be saved.\r\n" },
        { "KBVbVk", "....*.", "1 image captured.\r\n" },
        { "BKVIkb", "......", "no image captured.\r\n1 image could not be saved.\r\n" },
        { "KV", ".*", "1 image captured.\r\n" }, // the run ends before the release
        { "K", ".", "no image captured.\r\n1 image could not be saved.\r\n" },
        // The release's keyboard interrupt came while a capture kept the
        // body busy (u: let go unseen): the next INT 18h sees it.
        { "KVuVKV", ".*...*", "2 image captured.\r\n" }, { "KVuIKI", ".*...*", "2 image captured.\r\n" },
        { "KVVKV", ".*...", "1 image captured.\r\n" }, // held all along
    };
    FarPtr indos = sim::interrupt_hook().indos_flag;
    for (const Case& c : cases) {
        SetUp();
        std::string captures;
        int senses_to_make = 0;
        machine().key_sense_hook = [&](uint8_t group) {
            if (senses_to_make != 0 && --senses_to_make == 0) {
                sim::hold_keys({ 0x74, 0x0A });
            }
            return machine().key_groups[group];
        };
        interpreter([&] {
            for (const char* e = c.events; *e != 0; ++e) {
                size_t before = machine().created.size();
                switch (*e) {
                case 'K':
                    sim::hold_keys({ 0x74, 0x0A });
                    sim::raise_interrupt(0x09);
                    break;
                case 'k':
                    sim::hold_keys({ 0x74 });
                    sim::raise_interrupt(0x09);
                    break;
                case 'u':
                    sim::hold_keys({ 0x74 });
                    break;
                case 'r':
                    sim::hold_keys({ 0x74 });
                    senses_to_make = 3; // after the body's first look, in the wait
                    sim::raise_interrupt(0x09);
                    break;
                case 'V':
                    sim::raise_interrupt(0x18);
                    break;
                case 'I':
                    sim::raise_interrupt(0x28);
                    break;
                case 'D':
                case 'd':
                    sim::poke8(indos.segment, indos.offset, *e == 'D' ? 1 : 0);
                    break;
                default:
                    sim::interrupt_hook().disk_bios_depth = *e == 'B' ? 1 : 0;
                }
                captures += machine().created.size() > before ? '*' : '.';
            }
        });
        run_capture(run);
        EXPECT_EQ(captures, c.captures) << c.events;
        EXPECT_EQ(console_after_notice(), c.report) << c.events;
    }
}

TEST_F(GameMode, ThreeVectorsInTheirOrderAndEveryOneBack)
{
    // The keyboard's previous handler first (the BIOS has updated the bitmap
    // and acknowledged the 8259), INT 18h's and 28h's after the body; at
    // exit all three are put back, whatever the program left in them.
    std::vector<std::string> traces;
    interpreter([&] {
        for (uint8_t number : { uint8_t { 0x09 }, uint8_t { 0x18 }, uint8_t { 0x28 } }) {
            sim::interrupt_hook().trace.clear();
            sim::raise_interrupt(number);
            traces.push_back(sim::interrupt_hook().trace);
        }
        sim::set_vector(0x09, 0x5000, 0x0009);
        sim::set_vector(0x18, 0x5000, 0x0018);
        sim::set_vector(0x28, 0x5000, 0x0028);
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(traces, (std::vector<std::string> { "PIBR", "BP", "BP" }));
    EXPECT_TRUE(far_equal(dos_get_vector(0x09), FarPtr::at(0xF000, 0x0909)));
    EXPECT_TRUE(far_equal(dos_get_vector(0x18), FarPtr::at(0xF000, 0x1818)));
    EXPECT_TRUE(far_equal(dos_get_vector(0x28), FarPtr::at(0xF000, 0x2828)));
}

TEST_F(GameMode, WithoutItInt18AndTheKeyboardAreLeftAlone)
{
    capture_settings.game = false;
    interpreter([&] {
        EXPECT_TRUE(far_equal(dos_get_vector(0x09), FarPtr::at(0xF000, 0x0909)));
        EXPECT_TRUE(far_equal(dos_get_vector(0x18), FarPtr::at(0xF000, 0x1818)));
        sim::hold_keys({ 0x74, 0x0A });
        sim::raise_interrupt(0x18);
        sim::raise_interrupt(0x09);
    });
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(console_after_notice(), "no image captured.\r\n");
}

TEST_F(Resident, BusyPressCountsOnceAndMayStillBeSaved)
{
    // The first occurrences of a press find DOS or the disk BIOS busy; a
    // later one in the same press finds them free and saves. A press in
    // which every occurrence found them busy counts once as not saved, also
    // when the run ends before the key is let go.
    FarPtr indos = sim::interrupt_hook().indos_flag;
    struct Case {
        const char* name;
        std::function<void(bool busy)> set_busy;
    } const cases[] = {
        { "InDOS", [indos](bool busy) { sim::poke8(indos.segment, indos.offset, busy ? 1 : 0); } },
        { "inside INT 1Bh", [](bool busy) { sim::interrupt_hook().disk_bios_depth = busy ? 1 : 0; } },
    };
    for (const Case& c : cases) {
        SetUp();
        // The timer vector is needed here: on interrupt 0x28 an InDOS flag of 1 still allows the
        // capture, so the first case would never be busy.
        capture_settings.interrupt_number = 0x08;
        sim::set_vector(0x08, 0xF000, 0x0808);
        interpreter([&] {
            c.set_busy(true);
            // Press by press: this one is busy for all 20 occurrences and counts once as not
            // saved. The next is busy twice, then saves at its third occurrence and ignores the
            // fourth. The last is busy and never released, so it is counted when the run ends: one
            // captured, two not saved.
            press(0x08, 20);
            sim::hold_keys({ 0x74, 0x0A });
            sim::raise_interrupt(0x08);
            sim::raise_interrupt(0x08);
            c.set_busy(false);
            sim::raise_interrupt(0x08);
            sim::raise_interrupt(0x08);
            sim::hold_keys({});
            sim::raise_interrupt(0x08);
            c.set_busy(true);
            sim::hold_keys({ 0x74, 0x0A });
            sim::raise_interrupt(0x08);
        });
        EXPECT_EQ(run_capture(run), 1) << c.name;
        EXPECT_EQ(console_after_notice(), "1 image captured.\r\n2 image could not be saved.\r\n") << c.name;
        EXPECT_EQ(machine().created.size(), 1u) << c.name;
    }
}

TEST_F(Resident, DiskBiosWatchedWhileResident)
{
    sim::set_vector(0x1B, 0xFD80, 0x1B1B);
    FarPtr during;
    interpreter([&] {
        // Read inside the session, because the watch on interrupt 0x1B exists only while the
        // interpreter runs. The program's own change to the vector comes after that and must not
        // survive the run.
        during = dos_get_vector(0x1B);
        sim::set_vector(0x1B, 0x5000, 0x0002); // a program takes it over
    });
    run_capture(run);
    EXPECT_TRUE(far_equal(during, sim::interrupt_hook().disk_bios_watch));
    EXPECT_TRUE(far_equal(dos_get_vector(0x1B), FarPtr::at(0xFD80, 0x1B1B))) << "put back whatever it held";
}

TEST_F(Resident, SaveRunsAsOurProcessAndPutsDosStateBack)
{
    // On every path of the save: our PSP current, Ctrl-C ignored, disk
    // errors failed; afterwards the interrupted program's PSP, vectors and
    // extended error information (DOS 3.10 and later) as they were.
    struct Case {
        const char* path;
        // The major version is in the high byte and the minor in the low one, in binary: 0x030A is
        // 3.10, not 3.0A.
        uint16_t dos_version;
        std::function<void()> arrange;
        int error_restores;
    } const cases[] = {
        { "saved", 0x0500, [] {}, 1 },
        { "create refused", 0x0500, [] { sim::machine().create_error = dos_error::kAccessDenied; }, 1 },
        { "header write fails", 0x0500, [] { sim::machine().fail_write_at = 1; }, 1 },
        { "band write fails", 0x0500, [] { sim::machine().fail_write_at = 9; }, 1 },
        { "DOS 3.10", 0x030A, [] { sim::machine().fail_write_at = 9; }, 1 },
        { "DOS 3.00 keeps no error to put back", 0x0300, [] {}, 0 },
    };
    for (const Case& c : cases) {
        SetUp();
        sim::set_vector(0x23, 0xF000, 0x2323);
        machine().dos_version = c.dos_version;
        // The words differ from one another where they are not 0, so a restore that shifted or
        // dropped one would be noticed in the comparison at the end.
        const DosExtendedError theirs = { { 0x0012, 0x0102, 0x0304, 5, 6, 7, 8, 9, 0, 0, 0 } };
        machine().extended_error = theirs;
        interpreter([&] {
            // Arranged inside the session, so the failure is set up after the interpreter has
            // started and meets the save alone.
            c.arrange();
            press(0x28, 1);
        });
        run_capture(run);
        ASSERT_EQ(machine().state_at_create.size(), 1u) << c.path;
        // The state DOS saw at the moment of the create call. It is recorded even when the create
        // is refused, which is why one entry is expected on every path.
        const sim::Machine::DosCallState& at = machine().state_at_create[0];
        EXPECT_EQ(at.psp, process().program_segment) << c.path;
        EXPECT_TRUE(far_equal(at.break_vector, sim::interrupt_hook().ignore_break)) << c.path;
        EXPECT_TRUE(far_equal(at.critical_error_vector, sim::interrupt_hook().fail_critical_error)) << c.path;
        EXPECT_EQ(machine().current_psp, 0x2345) << c.path;
        EXPECT_TRUE(far_equal(dos_get_vector(0x23), FarPtr::at(0xF000, 0x2323))) << c.path;
        EXPECT_TRUE(far_equal(dos_get_vector(0x24), FarPtr::at(0xF000, 0x2424))) << c.path;
        EXPECT_EQ(machine().extended_error_sets, c.error_restores) << c.path;
        if (c.error_restores != 0) {
            EXPECT_TRUE(std::equal(
                std::begin(theirs.words), std::end(theirs.words), std::begin(machine().extended_error.words)))
                << c.path << ": error " << machine().extended_error.words[0];
        }
    }
}

TEST_F(Resident, CaptureNeverWritesTheGraphicsPlanes)
{
    // Over a program that has the graphics charger on, a write to VRAM
    // would change every plane: the capture only reads them.
    for (uint16_t i = 0; i < 100; ++i) {
        sim::poke8(0xE000, i, static_cast<uint8_t>(i));
        sim::poke8(0xA800, i, static_cast<uint8_t>(i * 3));
    }
    // 0x18000 bytes from segment 0xA800 take in the three planes of 0x8000 bytes each at 0xA800,
    // 0xB000 and 0xB800. The fourth, at 0xE000, lies apart and is watched through
    // fourth_plane_writes.
    std::vector<uint8_t> before(
        sim::linear(FarPtr::at(0xA800, 0)), sim::linear(FarPtr::at(0xA800, 0)) + 0x18000);
    interpreter([&] { press(0x28, 1); });
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_TRUE(machine().fourth_plane_writes.empty());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), sim::linear(FarPtr::at(0xA800, 0))))
        << "the blue, red and green planes as they were";
    EXPECT_EQ(sim::peek8(0xE000, 0), 0);
}

}
