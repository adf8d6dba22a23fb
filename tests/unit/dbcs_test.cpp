// Shift-JIS in names and paths: the lead bytes DOS reports, and the split,
// the merge and the full path stepping over double-byte characters. The
// literals are Shift-JIS (the tests are compiled with CP932 as their
// character set): ソ is 83h 5Ch, 表 95h 5Ch, 能 94h 5Ch, 予 97h 5Ch, 十 8Fh 5Ch,
// each with a second byte that reads as '\' byte by byte.
#include "runtime/startup/dbcs.h"
#include "runtime/startup/path.h"
#include "sim_fixture.h"
#include "split_cases.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Dbcs : public SimulatedPc98 {
protected:
    // DOS reporting table (pairs and the closing 0, 0) at start.
    void start_with(std::vector<uint8_t> table)
    {
        machine().dbcs_table = table;
        rt::load_dbcs_ranges();
    }
    void SetUp() override
    {
        SimulatedPc98::SetUp();
        start_with(machine().dbcs_table); // the PC-98's: 81h-9Fh, E0h-FCh
    }
    // The lead bytes, as a string of ranges "81-9F E0-FC".
    static std::string lead_ranges()
    {
        std::string out;
        for (int b = 0; b < 256; ++b) {
            if (!rt::is_dbcs_lead(static_cast<char>(b))
                || (b > 0 && rt::is_dbcs_lead(static_cast<char>(b - 1)))) {
                continue;
            }
            int last = b;
            while (last < 255 && rt::is_dbcs_lead(static_cast<char>(last + 1))) {
                ++last;
            }
            char part[16];
            std::snprintf(part, sizeof(part), "%s%02X-%02X", out.empty() ? "" : " ", b, last);
            out += part;
        }
        return out;
    }
};

TEST_F(Dbcs, LeadBytesAreTheOnesDosReports)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> table;
        const char* leads;
    } const cases[] = {
        { "the PC-98's DOS", { 0x81, 0x9F, 0xE0, 0xFC, 0, 0 }, "81-9F E0-FC" },
        { "no ranges (or no such function): the PC-98's", { 0, 0 }, "81-9F E0-FC" },
        { "one range of its own", { 0x81, 0x9F, 0, 0 }, "81-9F" },
        { "ranges covering the half-width katakana", { 0x81, 0xFE, 0, 0 }, "81-FE" },
        { "three ranges", { 0x81, 0x84, 0x88, 0x9F, 0xE0, 0xEA, 0, 0 }, "81-84 88-9F E0-EA" },
        { "ASCII is never a lead byte", { 0x20, 0x9F, 0, 0 }, "80-9F" },
        { "a range given backwards marks nothing", { 0x9F, 0x81, 0xE0, 0xFC, 0, 0 }, "E0-FC" },
        { "read no further than the closing pair", { 0x81, 0x9F, 0, 0, 0xE0, 0xFC, 0, 0 }, "81-9F" },
    };
    for (const Case& c : cases) {
        sim::reset();
        start_with(c.table);
        EXPECT_EQ(lead_ranges(), c.leads) << c.what;
        EXPECT_EQ(machine().dbcs_calls, 1) << c.what;
    }
    // A later start reads the table afresh: nothing of an earlier one stays.
    start_with({ 0x81, 0xFE, 0, 0 });
    start_with({ 0x81, 0x9F, 0, 0 });
    EXPECT_EQ(lead_ranges(), "81-9F");
}

TEST_F(Dbcs, StepAndCut)
{
    EXPECT_EQ(rt::dbcs_step("表示"), 2);
    EXPECT_EQ(rt::dbcs_step("ｱ"), 1);
    EXPECT_EQ(rt::dbcs_step("\x83"), 1) << "a lone lead byte before the terminator";
    struct Case {
        const char* text;
        uint16_t limit;
        uint16_t kept;
    } const cases[] = {
        { "ABCDEFGH", 6, 6 },
        { "ソフトウェア", 6, 6 },
        { "Aあいう", 6, 5 }, // a lead byte in the sixth place
        { "ｱｲｳ表示", 6, 5 }, // half-width katakana count one each
        { "ｱｲｳｴｵｶｷ", 6, 6 },
        { "AB\x83", 6, 2 }, // a lone lead byte at the end is left off
        { "ABCDE\x83", 6, 5 },
        { "表", 1, 0 },
        { "", 6, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::dbcs_cut_length(c.text, static_cast<uint16_t>(std::strlen(c.text)), c.limit), c.kept)
            << hex(c.text) << "limit " << c.limit;
    }
}

TEST_F(Dbcs, SplitStepsOverDoubleByteCharacters)
{
    using namespace rt;
    const uint16_t N = kSplitName, E = kSplitExtension, D = kSplitDirectory, V = kSplitDrive,
                   C = kSplitNameCut;
    const SplitCase cases[] = {
        // A second byte 5Ch is no separator, in the name...
        { "ソフトウェア", "", "", "ソフトウ", "", N | C },
        { "表示画面表示", "", "", "表示画面", "", N | C },
        { "能力", "", "", "能力", "", N },
        { "予定", "", "", "予定", "", N },
        { "十字", "", "", "十字", "", N },
        { "表", "", "", "表", "", N },
        // ...and in a directory, where the real separators still count.
        { "ソ\\SHOT", "", "ソ\\", "SHOT", "", D | N },
        { "C:\\表\\能\\予.BMP", "C:", "\\表\\能\\", "予", ".BMP", V | D | N | E },
        { "十/ソ", "", "十/", "ソ", "", D | N },
        { "A:ソ", "A:", "", "ソ", "", V | N },
        // Half-width katakana are single bytes: a backslash after one is a separator.
        { "ｿ\\ﾃｽﾄ", "", "ｿ\\", "ﾃｽﾄ", "", D | N },
        { "ｶﾀｶﾅﾃｽﾄ.BMP", "", "", "ｶﾀｶﾅﾃｽﾄ", ".BMP", N | E },
        // A mixed name with an extension; the cut to eight keeps whole characters.
        { "SHOT表示.PIC", "", "", "SHOT表示", ".PIC", N | E },
        { "Aあいうえ.PIC", "", "", "Aあいう", ".PIC", N | E | C },
        { "画面ｼｮｯﾄ", "", "", "画面ｼｮｯﾄ", "", N },
        // A lone lead byte at the end is no whole character.
        { "AB\x83", "", "", "AB", "", N | C },
        // A colon or a dot after a lead byte is that character's second byte.
        { "\x95:ABC", "", "", "\x95:ABC", "", N },
        { "\x95.ABC", "", "", "\x95.ABC", "", N },
    };
    expect_splits(cases);
}

TEST_F(Dbcs, SplitFollowsTheRangesDosReports)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> table;
        const char* path;
        const char* directory;
        const char* name;
    } const cases[] = {
        { "PC-98", { 0x81, 0x9F, 0xE0, 0xFC, 0, 0 },
            "\xE0\x5C"
            "AB",
            "",
            "\xE0\x5C"
            "AB" },
        { "none reported: the PC-98's", { 0, 0 },
            "\xE0\x5C"
            "AB",
            "",
            "\xE0\x5C"
            "AB" },
        { "81h-9Fh only: E0h is a byte of its own", { 0x81, 0x9F, 0, 0 },
            "\xE0\x5C"
            "AB",
            "\xE0\\", "AB" },
        { "81h-FEh: B1h (ｱ) begins a character", { 0x81, 0xFE, 0, 0 },
            "\xB1\x5C"
            "AB",
            "",
            "\xB1\x5C"
            "AB" },
        { "PC-98: B1h (ｱ) is a byte of its own", { 0x81, 0x9F, 0xE0, 0xFC, 0, 0 },
            "\xB1\x5C"
            "AB",
            "\xB1\\", "AB" },
    };
    for (const Case& c : cases) {
        sim::reset();
        start_with(c.table);
        char drive[rt::kDriveSize], directory[rt::kDirectorySize], name[rt::kNameSize],
            extension[rt::kExtensionSize];
        rt::split_path(c.path, drive, directory, name, extension);
        EXPECT_EQ(hex(directory), hex(c.directory)) << c.what;
        EXPECT_EQ(hex(name), hex(c.name)) << c.what;
    }
}

TEST_F(Dbcs, SplitKeepsWholeCharactersOfTheFirstEightyBytes)
{
    // 78 bytes, then 表 at bytes 79 and 80: within the 80 bytes looked at.
    std::string within = std::string(77, 'D') + "\\" + "表";
    // One byte more: 表 would be cut in two, and is left out whole.
    std::string beyond = std::string(78, 'D') + "\\" + "表";
    char drive[rt::kDriveSize], directory[rt::kDirectorySize], name[rt::kNameSize],
        extension[rt::kExtensionSize];
    rt::split_path(within.c_str(), drive, directory, name, extension);
    EXPECT_STREQ(name, "表");
    rt::split_path(beyond.c_str(), drive, directory, name, extension);
    EXPECT_STREQ(name, "");
}

TEST_F(Dbcs, MergeAddsTheSeparatorAfterADirectoryEndingInA5CTrail)
{
    char path[80];
    // The current directory C:\ソ as the start-up reads it: its last byte is 5Ch.
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "C:", "\\ソ", "IMAGE_", ""));
    EXPECT_EQ(hex(path), hex("C:\\ソ\\IMAGE_"));
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "C:", "\\表\\十", "能", ""));
    EXPECT_EQ(hex(path), hex("C:\\表\\十\\能"));
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "C:", "\\ソ\\", "X", ""));
    EXPECT_EQ(hex(path), hex("C:\\ソ\\X"));
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "C:", "\\ｿ\\", "X", ""));
    EXPECT_EQ(hex(path), hex("C:\\ｿ\\X"));
}

TEST_F(Dbcs, FullPathStepsOverDoubleByteCharacters)
{
    sim::add_directory("C:\\表");
    sim::add_directory("C:\\表\\能");
    machine().current_directory['C'] = "表\\能";
    struct Case {
        const char* path;
        const char* resolved; // null: refused
    } const cases[] = {
        { "ソフト", "C:\\表\\能\\ソフト" }, { "..\\予", "C:\\表\\予" }, { "..\\..\\十", "C:\\十" },
        { "..\\..\\..\\十", nullptr }, { "C:\\ソ\\能\\..\\X", "C:\\ソ\\X" }, { "\\ソ\\..\\X", "C:\\X" },
        { "\\表\\能\\..", "C:\\表" }, { "\\ｿ\\..\\X", "C:\\X" },
        { "\x95:X", "C:\\表\\能\\\x95:X" }, // no drive: the colon is 95h's second byte
    };
    for (const Case& c : cases) {
        char buffer[144];
        bool ok = rt::full_path(buffer, c.path, 143);
        if (c.resolved == nullptr) {
            EXPECT_FALSE(ok) << hex(c.path);
            continue;
        }
        ASSERT_TRUE(ok) << hex(c.path);
        EXPECT_EQ(hex(buffer), hex(c.resolved)) << hex(c.path);
    }
}

}
