// Machine identification, key-state sensing and the processor on the
// simulated machine.
#include "common/key_state.h"
#include "common/startup/machine.h"
#include "platform/processor.h"
#include "sim_fixture.h"

#include <cstdint>

namespace {

class IdentifyMachine : public SimulatedPc98 {
protected:
    static void set_columns(uint16_t word) { sim::poke16(0x0040, 0x004A, word); }
    static void set_video_mode(uint8_t mode) { sim::poke8(0x0040, 0x0049, mode); }
    static void set_bios_flags(uint8_t flags) { sim::poke8(0x0040, 0x00E4, flags); }
    // DOS's DBCS table starting with this word, closed after it.
    static void set_dbcs_first_word(uint16_t word)
    {
        sim::machine().dbcs_table = { uint8_t(word), uint8_t(word >> 8), 0, 0 };
    }
};

// The sim starts as a PC-98: vectors DBh = DDh != DCh, so the vector path
// answers 1. A video mode byte of 74h makes the IBM path answer 3, which
// tells the two paths apart without doubt.
TEST_F(IdentifyMachine, ColumnWordChoosesThePath)
{
    struct Case {
        uint16_t word;
        bool ibm_path;
    } const cases[] = {
        { 0, false },
        { 1, false },
        { 39, false },
        { 40, true },
        { 41, false },
        { 79, false },
        { 80, true },
        { 81, true },
        { 132, true },
        { 254, true },
        { 255, true },
        { 256, false },
        { 0x0128, false }, // low byte 28h (40) but the word is 296
        { 0x0150, false }, // low byte 50h (80)
        { 0x2800, false },
        { 0x5000, false },
        { 0x8050, false }, // negative as a signed word: must not pass as "at most 255"
        { 0xFF50, false },
        { 0xFFFF, false },
    };
    for (const Case& c : cases) {
        sim::reset();
        set_columns(c.word);
        set_video_mode(0x74);
        MachineKind expected = c.ibm_path ? machine_kind::IbmVideoMode64or74 : machine_kind::NecPc;
        EXPECT_EQ(identify_machine(), expected) << "W = " << c.word;
    }
}

TEST_F(IdentifyMachine, VideoModeAnswersThreeBeforeAnyCall)
{
    struct Case {
        uint8_t mode;
        MachineKind expected;
        int calls; // of the video BIOS and of DOS each
    } const cases[] = {
        { 0x74, machine_kind::IbmVideoMode64or74, 0 },
        { 0x64, machine_kind::IbmVideoMode64or74, 0 },
        { 0x03, machine_kind::IbmCompatible, 1 },
        { 0x63, machine_kind::IbmCompatible, 1 },
        { 0x65, machine_kind::IbmCompatible, 1 },
        { 0x73, machine_kind::IbmCompatible, 1 },
        { 0x75, machine_kind::IbmCompatible, 1 },
        { 0xF4, machine_kind::IbmCompatible, 1 },
        { 0x00, machine_kind::IbmCompatible, 1 },
    };
    for (const Case& c : cases) {
        sim::reset();
        set_columns(80);
        set_video_mode(c.mode);
        set_dbcs_first_word(0); // an empty table would answer 2
        EXPECT_EQ(identify_machine(), c.expected) << "mode " << int(c.mode);
        EXPECT_EQ(machine().video_1d02_calls, c.calls) << "mode " << int(c.mode);
        EXPECT_EQ(machine().dbcs_calls, c.calls) << "mode " << int(c.mode);
    }
}

TEST_F(IdentifyMachine, IbmPathAnswers)
{
    struct Case {
        uint16_t dbcs_first_word;
        uint16_t bx;
        uint8_t bios_flags; // 0040:00E4
        MachineKind expected;
    } const cases[] = {
        // An empty DBCS table answers 2 whatever BX and the flags byte hold.
        { 0x0000, 0xFFFF, 0x00, machine_kind::IbmCompatible },
        { 0x0000, 0xFFFF, 0xC0, machine_kind::IbmCompatible },
        { 0x0000, 0xFFFF, 0x40, machine_kind::IbmCompatible },
        { 0x0000, 0x0000, 0x00, machine_kind::IbmCompatible },
        { 0x0000, 0x1234, 0xFF, machine_kind::IbmCompatible },
        // Any BX but FFFFh is an answer of the video BIOS.
        { 0xFC81, 0x0000, 0x00, machine_kind::IbmDbcsVideoService },
        { 0xFC81, 0x0000, 0xC0, machine_kind::IbmDbcsVideoService },
        { 0xFC81, 0xFFFE, 0x00, machine_kind::IbmDbcsVideoService },
        { 0xFC81, 0x7FFF, 0x00, machine_kind::IbmDbcsVideoService },
        { 0x0001, 0x00FF, 0x00, machine_kind::IbmDbcsVideoService },
        { 0x0100, 0xFF00, 0x00, machine_kind::IbmDbcsVideoService },
        // BX untouched: bits 6 and 7 of 0040:00E4 decide.
        { 0xFC81, 0xFFFF, 0x40, machine_kind::IbmDbcsBiosFlag },
        { 0xFC81, 0xFFFF, 0x80, machine_kind::IbmDbcsBiosFlag },
        { 0xFC81, 0xFFFF, 0xC0, machine_kind::IbmDbcsBiosFlag },
        { 0xFC81, 0xFFFF, 0xFF, machine_kind::IbmDbcsBiosFlag },
        { 0xFC81, 0xFFFF, 0x3F, machine_kind::IbmCompatible },
        { 0xFC81, 0xFFFF, 0x00, machine_kind::IbmCompatible },
        { 0x0001, 0xFFFF, 0x20, machine_kind::IbmCompatible },
        { 0x0100, 0xFFFF, 0x40, machine_kind::IbmDbcsBiosFlag },
    };
    for (const Case& c : cases) {
        sim::reset();
        set_columns(80);
        set_video_mode(0x03);
        set_dbcs_first_word(c.dbcs_first_word);
        machine().video_1d02_bx = c.bx;
        set_bios_flags(c.bios_flags);
        EXPECT_EQ(identify_machine(), c.expected)
            << std::hex << "DBCS " << c.dbcs_first_word << " BX " << c.bx << " E4 " << int(c.bios_flags);
        // Both readings are taken before either is tested.
        EXPECT_EQ(machine().video_1d02_calls, 1);
        EXPECT_EQ(machine().dbcs_calls, 1);
    }
}

TEST_F(IdentifyMachine, IbmPathNeverAnswersNecPc)
{
    // The default vectors show the PC-98 pattern; a W that passes the test
    // of the column word must still not be answered 1, on any IBM branch.
    for (uint16_t dbcs : { 0x0000, 0xFC81 }) {
        for (uint16_t bx : { 0xFFFF, 0x0000 }) {
            sim::reset();
            set_columns(40);
            set_dbcs_first_word(dbcs);
            machine().video_1d02_bx = bx;
            EXPECT_NE(identify_machine(), machine_kind::NecPc);
        }
    }
}

TEST_F(IdentifyMachine, VectorPatterns)
{
    struct Vector {
        uint16_t segment;
        uint16_t offset;
    };
    struct Case {
        const char* what;
        Vector db, dc, dd;
        MachineKind expected;
    } const cases[] = {
        { "three equal", { 0xFD80, 0x1234 }, { 0xFD80, 0x1234 }, { 0xFD80, 0x1234 },
            machine_kind::Unrecognised },
        { "DB = DD, DC apart", { 0xFD80, 0x1234 }, { 0xFD80, 0x5678 }, { 0xFD80, 0x1234 },
            machine_kind::NecPc },
        { "DB = DD, DC apart in segment only", { 0xFD80, 0x1234 }, { 0xFD81, 0x1234 }, { 0xFD80, 0x1234 },
            machine_kind::NecPc },
        { "DB = DD, DC apart in offset only", { 0x0000, 0x0000 }, { 0x0000, 0x0001 }, { 0x0000, 0x0000 },
            machine_kind::NecPc },
        { "DB = DC, DD apart", { 0xFD80, 0x1234 }, { 0xFD80, 0x1234 }, { 0xFD80, 0x5678 },
            machine_kind::Unrecognised },
        { "DC = DD, DB apart", { 0xFD80, 0x5678 }, { 0xFD80, 0x1234 }, { 0xFD80, 0x1234 },
            machine_kind::Unrecognised },
        { "three different", { 0xFD80, 0x1111 }, { 0xFD80, 0x2222 }, { 0xFD80, 0x3333 },
            machine_kind::Unrecognised },
        { "DB, DD equal offsets, other segments", { 0xFD80, 0x1234 }, { 0xFD80, 0x5678 }, { 0xFD81, 0x1234 },
            machine_kind::Unrecognised },
        { "DB, DD equal segments, other offsets", { 0xFD80, 0x1234 }, { 0xFD80, 0x5678 }, { 0xFD80, 0x1235 },
            machine_kind::Unrecognised },
        // Same linear address, other segment:offset: still different vectors.
        { "DB, DD alias one address", { 0xFD80, 0x0010 }, { 0xFD80, 0x5678 }, { 0xFD81, 0x0000 },
            machine_kind::Unrecognised },
        { "all zero", { 0, 0 }, { 0, 0 }, { 0, 0 }, machine_kind::Unrecognised },
    };
    for (const Case& c : cases) {
        sim::reset();
        sim::set_vector(0xDB, c.db.segment, c.db.offset);
        sim::set_vector(0xDC, c.dc.segment, c.dc.offset);
        sim::set_vector(0xDD, c.dd.segment, c.dd.offset);
        EXPECT_EQ(identify_machine(), c.expected) << c.what;
        EXPECT_EQ(machine().video_1d02_calls, 0) << c.what;
        EXPECT_EQ(machine().dbcs_calls, 0) << c.what;
    }
}

TEST_F(IdentifyMachine, VectorPathIgnoresTheRestOfTheDataArea)
{
    // Readings that would answer 3 or 5 on the IBM path change nothing when
    // the column word sends the probe to the vectors.
    set_columns(0);
    set_video_mode(0x74);
    set_bios_flags(0xC0);
    set_dbcs_first_word(0xFC81);
    machine().video_1d02_bx = 0x0000;
    EXPECT_EQ(identify_machine(), machine_kind::NecPc);
    // The neighbours of DBh to DDh play no part.
    sim::set_vector(0xDA, 0x1111, 0x1111);
    sim::set_vector(0xDE, 0xFD80, 0x5678);
    EXPECT_EQ(identify_machine(), machine_kind::NecPc);
}

TEST_F(IdentifyMachine, ProbesAfreshOnEveryCall)
{
    EXPECT_EQ(identify_machine(), machine_kind::NecPc);
    sim::set_vector(0xDD, 0xFD80, 0x9999);
    EXPECT_EQ(identify_machine(), machine_kind::Unrecognised);
    sim::set_vector(0xDD, 0xFD80, 0x1234);
    EXPECT_EQ(identify_machine(), machine_kind::NecPc);
    set_columns(80);
    EXPECT_EQ(identify_machine(), machine_kind::IbmCompatible);
    EXPECT_EQ(machine().video_1d02_calls, 1);
    EXPECT_EQ(machine().dbcs_calls, 1);
}

class KeyIsDown : public SimulatedPc98 { };

TEST_F(KeyIsDown, GroupAndBitOfACode)
{
    struct Case {
        uint8_t code;
        uint8_t group;
        uint8_t bit;
    } const cases[] = {
        { 0x74, 0x0E, 4 },
        { 0x0A, 0x01, 2 },
        { 0x00, 0x00, 0 },
        { 0x7F, 0x0F, 7 },
        { 0x07, 0x00, 7 },
        { 0x08, 0x01, 0 },
        { 0x61, 0x0C, 1 },
    };
    for (const Case& c : cases) {
        uint8_t mask = static_cast<uint8_t>(1u << c.bit);

        sim::reset();
        machine().key_groups[c.group] = mask;
        EXPECT_EQ(key_is_down(c.code), 1) << "code " << int(c.code);
        ASSERT_EQ(machine().key_sense_calls.size(), 1u) << "one BIOS call per test";
        EXPECT_EQ(machine().key_sense_calls[0], c.group) << "code " << int(c.code);

        // Every other bit of the group, and every other group, held.
        sim::reset();
        for (uint8_t& group : machine().key_groups) {
            group = 0xFF;
        }
        machine().key_groups[c.group] = static_cast<uint8_t>(~mask);
        EXPECT_EQ(key_is_down(c.code), 0) << "code " << int(c.code);
        ASSERT_EQ(machine().key_sense_calls.size(), 1u);
        EXPECT_EQ(machine().key_sense_calls[0], c.group);
    }
}

TEST_F(KeyIsDown, EachCodeSeesOnlyItself)
{
    for (int held = 0; held < 128; ++held) {
        sim::hold_keys({ static_cast<uint8_t>(held) });
        machine().key_sense_calls.clear();
        for (int code = 0; code < 128; ++code) {
            ASSERT_EQ(key_is_down(static_cast<uint8_t>(code)), code == held ? 1 : 0)
                << "held " << held << ", asked " << code;
        }
        ASSERT_EQ(machine().key_sense_calls.size(), 128u);
        for (int code = 0; code < 128; ++code) {
            ASSERT_EQ(machine().key_sense_calls[code], code >> 3);
        }
    }
}

TEST_F(KeyIsDown, RemembersNothing)
{
    // The state comes from the BIOS at each call: a hook that changes its
    // answer between calls must be followed.
    int calls = 0;
    machine().key_sense_hook = [&calls](uint8_t) -> uint8_t { return (calls++ % 2) == 0 ? 0x10 : 0x00; };
    EXPECT_EQ(key_is_down(0x74), 1);
    EXPECT_EQ(key_is_down(0x74), 0);
    EXPECT_EQ(key_is_down(0x74), 1);
    EXPECT_EQ(calls, 3);
}

class Processor : public SimulatedPc98 { };

// Only the 386 class has the 32-bit registers; the machine starts as the
// 80186 that PICTAKE needs at least, and a reset brings that back.
TEST_F(Processor, ThirtyTwoBitRegistersFromThe386On)
{
    EXPECT_FALSE(processor_has_386_registers()) << "a fresh machine";
    struct Case {
        uint8_t processor_class;
        bool has_386_registers;
    } const cases[] = {
        { 0, false }, // 8086, 8088
        { 1, false }, // 80186, 80188, V20, V30
        { 2, false }, // 80286
        { 3, true }, // 80386 or later
    };
    for (const Case& c : cases) {
        machine().processor_class = c.processor_class;
        EXPECT_EQ(processor_has_386_registers(), c.has_386_registers) << int(c.processor_class);
    }
    sim::reset();
    EXPECT_FALSE(processor_has_386_registers()) << "after a reset";
}

}
