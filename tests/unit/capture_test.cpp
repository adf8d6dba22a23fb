// The capture driver, the file names and the BMP writer on the simulated
// machine. The machine has no analog palette (port A8h reads FFh) and its
// memory chain is one 'Z' block, so no palette source changes the table.
#include "pictake/bmp.h"
#include "pictake/capture.h"
#include "pictake/entry/session.h"
#include "pictake/scratch/buffers.h"
#include "pictake/settings.h"
#include "pictake/startup/capture_setup.h"
#include "platform/bios.h"
#include "platform/files.h"
#include "rle8_decoder.h"
#include "sector_writes.h"
#include "sim_fixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the capture code on the simulated PC-98 and compares file names, headers, picture bytes,
// console text and machine logs with values worked out here. A fixture holds one run's context and
// puts machine and settings back to a known state, before a test and again between the cases of a
// table. Each case then sets its faults or files, calls one layer (the name search, the header
// builders, write_bmp, save_screen or the whole run_capture) and reads the result from the
// simulated disk, a memory sink or the machine's counters. The file counter lives in the run's
// context, so successive saves within one test depend on each other.
constexpr size_t kHeaderSize = 1078;
// The headers and colour table take 14 + 40 + 1024 = 1078 bytes, and the picture one byte a pixel:
// 640 x 400 = 256000, together 257078. Text rows do not change it, as 25 rows of 16 lines and 20
// rows of 20 lines are both 400 lines.
constexpr size_t kFileSize = 257078;

// The header of every file, field by field, and the default colour table.
std::vector<uint8_t> expected_header()
{
    std::vector<uint8_t> h(kHeaderSize, 0);
    // Stores a value low byte first, as BMP fields are: the file size 257078 = 3EC36h at offset 2
    // becomes 36h, ECh, 03h, 00h in bytes 2 to 5.
    auto put = [&h](size_t offset, size_t size, uint32_t value) {
        for (size_t i = 0; i < size; ++i) {
            h[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    put(0, 1, 'B');
    put(1, 1, 'M');
    put(2, 4, 257078); // file size
    put(6, 2, 0);
    put(8, 2, 0);
    put(10, 4, 1078); // offset of the picture
    put(14, 4, 40); // information header size
    put(18, 4, 640); // width
    put(22, 4, 400); // height, positive: bottom line first
    put(26, 2, 1); // planes
    put(28, 2, 8); // bits per pixel
    put(30, 4, 0); // no compression
    put(34, 4, 256000);
    put(38, 4, 0);
    put(42, 4, 0);
    put(46, 4, 256); // colours used
    put(50, 4, 42); // important colours

    // Entries missing from the list stay black, because the vector starts as zeros. Graphics
    // colours sit at 16 plus the plane code (blue 1, red 2, green 4, fourth plane 8), so 17 is
    // dark blue and 18 dark red.
    struct Entry {
        int index;
        uint8_t blue, green, red;
    } const colours[] = {
        { 1, 0x00, 0x00, 0x80 },
        { 2, 0x00, 0x80, 0x00 },
        { 3, 0x00, 0x80, 0x80 },
        { 4, 0x80, 0x00, 0x00 },
        { 5, 0x80, 0x00, 0x80 },
        { 6, 0x80, 0x80, 0x00 },
        { 7, 0xC0, 0xC0, 0xC0 },
        { 8, 0xC0, 0xDC, 0xC0 },
        { 9, 0xF0, 0xC8, 0xA4 },
        { 17, 0x80, 0x00, 0x00 },
        { 18, 0x00, 0x00, 0x80 },
        { 19, 0x80, 0x00, 0x80 },
        { 20, 0x00, 0x80, 0x00 },
        { 21, 0x80, 0x80, 0x00 },
        { 22, 0x00, 0x80, 0x80 },
        { 23, 0x80, 0x80, 0x80 },
        { 24, 0xC0, 0xC0, 0xC0 },
        { 25, 0xF0, 0x00, 0x00 },
        { 26, 0x00, 0x00, 0xF0 },
        { 27, 0xF0, 0x00, 0xF0 },
        { 28, 0x00, 0xF0, 0x00 },
        { 29, 0xF0, 0xF0, 0x00 },
        { 30, 0x00, 0xF0, 0xF0 },
        { 31, 0xF0, 0xF0, 0xF0 },
        { 246, 0xF0, 0xFB, 0xFF },
        { 247, 0xA4, 0xA0, 0xA0 },
        { 248, 0x80, 0x80, 0x80 },
        { 249, 0x00, 0x00, 0xFF },
        { 250, 0x00, 0xFF, 0x00 },
        { 251, 0x00, 0xFF, 0xFF },
        { 252, 0xFF, 0x00, 0x00 },
        { 253, 0xFF, 0x00, 0xFF },
        { 254, 0xFF, 0xFF, 0x00 },
        { 255, 0xFF, 0xFF, 0xFF },
    };
    for (const Entry& e : colours) {
        // An entry is four bytes in the order blue, green, red, zero: entry 17 starts at 54 + 68 =
        // 122. The fourth byte is left at the zero the vector began with.
        h[54 + 4 * e.index + 0] = e.blue;
        h[54 + 4 * e.index + 1] = e.green;
        h[54 + 4 * e.index + 2] = e.red;
    }
    return h;
}

// Names the first differing byte: a header field or a colour-table entry.
std::string first_difference(const uint8_t* actual, const std::vector<uint8_t>& expected, size_t count)
{
    // Both arrays must hold at least count bytes. Equal ranges give the empty string, which is
    // what callers compare with. In a whole file's start, byte 122 is reported as colour entry 17,
    // byte 0.
    for (size_t i = 0; i < count; ++i) {
        if (actual[i] != expected[i]) {
            char text[96];
            if (i >= 54) {
                std::snprintf(text, sizeof(text), "colour entry %zu byte %zu: %02X, expected %02X",
                    (i - 54) / 4, (i - 54) % 4, actual[i], expected[i]);
            } else {
                std::snprintf(
                    text, sizeof(text), "header byte %zu: %02X, expected %02X", i, actual[i], expected[i]);
            }
            return text;
        }
    }
    return "";
}

// The picture goes in puts of kBandLines lines.
const size_t kBandBytes = kBandLines * 640;
// The division has to come out even: with a remainder the last lines would need one more write
// than is counted here.
const int kBandWrites = 400 / kBandLines;
// A plain file's writes: the header's whole sectors, each band behind the
// bytes the last write left over, then what the last band left: every
// write starts on a sector, and only the file's last byte ends inside one.
const size_t kHeaderSectors = 1024;
// 1024 bytes of the 1078 go out first and 54 are carried. Each band is written behind that carry
// and leaves 54 bytes over again, so after the last band 1024 + 256000 = 257024 bytes are out and
// the final write brings the 54 missing ones.
const int kPlainWrites = 1 + kBandWrites + 1;

// Fixture for the whole run. Tests change settings, counter and machine only after fresh(), since
// it overwrites all three; a table test calls it at the top of each case so that no fault, file or
// log entry reaches the next one.
class Capture : public SimulatedPc98 {
protected:
    // The run's context, and its parts under the names the tests use.
    CaptureContext run {};
    // A reference into run, so assigning a whole CaptureSettings to it changes the settings the
    // capture code is given and does not detach the name. The same holds for file_counter, through
    // which tests both set the starting number and read it back.
    CaptureSettings& capture_settings = run.settings;
    int16_t& file_counter = run.file_counter;

    // The base fixture is set up first; fresh() then resets the machine once more, so that a
    // test's first case starts exactly like the later ones.
    void SetUp() override
    {
        SimulatedPc98::SetUp();
        fresh();
    }

    // A fresh machine and run: counter 0, immediate mode, both layers off
    // (the picture is then all index 0), base name C:\IMAGE_.
    void fresh()
    {
        // Drops the files, injected errors and logs of the case before. Counts such as write_calls
        // and attribute_queries therefore start at zero, and a case has to set its faults after
        // this call. Of the run's context only the counter and the settings are put back.
        sim::reset();
        file_counter = 0;
        capture_settings = CaptureSettings();
        capture_settings.resident = false;
        std::strcpy(capture_settings.base_name, "C:\\IMAGE_");
        capture_settings.hotkeys = HotkeyList { { 0x74, 0x0A, 0xFF, 0, 0, 0, 0, 0 } };
        capture_settings.interrupt_number = 0x28;
        capture_settings.text_layer = false;
        capture_settings.graphics_layer = false;
        capture_settings.resident_palette = true;
        // -1 is what stands when no -plane= option is given; an accepted option line leaves -1 to
        // 3 here.
        capture_settings.read_plane = -1;
    }

    // Sets the whole byte at 0000:053C, whose bit 0 selects 20 text rows. It belongs after
    // fresh(), which resets the machine, and before the run, which reads the mode.
    static void set_twenty_rows(bool on) { sim::poke8(0x0000, 0x053C, on ? 0x01 : 0x00); }

    // Gives the name as the simulated DOS spells it in its logs (upper case), so that it can be
    // compared with attribute_queries. The number must be 0 to 99: the buffer holds two digits and
    // the terminator, and 100 would be cut to "10".
    static std::string name_queried(int number)
    {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02d", number);
        return sim::resolve(std::string("C:\\IMAGE_") + digits + ".bmp");
    }

    // The read-only attribute is what makes a name count as taken in the name search; the file's
    // content does not matter, so it is empty.
    static void make_read_only(int number)
    {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02d", number);
        sim::add_file(std::string("C:\\IMAGE_") + digits + ".bmp", {}, kAttributeReadOnly);
    }

    // Nothing left behind by a run: no block held, no file open.
    void expect_cleaned_up(const std::string& context)
    {
        EXPECT_TRUE(machine().blocks.empty()) << context;
        EXPECT_TRUE(machine().open_files.empty()) << context;
    }
};

// ---- next_capture_name

class CaptureName : public Capture {
protected:
    // The name as next_capture_name leaves it in an 80-byte buffer of its
    // own, so that a write past the buffer is caught.
    std::string next()
    {
        // The fill byte is not zero, so a missing terminator shows as a string with CCh bytes at
        // its end, and strnlen keeps the reading inside the buffer even then.
        std::vector<char> buffer(kFileNameSize, '\xCC');
        next_capture_name(run, buffer.data());
        return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
    }
};

// No file is ever created, so each name is free at its first query and the counter moves by one a
// call. After 99 it goes to 0, and the second round must give the same names again: 2 x 100
// queries in all.
TEST_F(CaptureName, DigitsRunFrom00To99AndWrap)
{
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 100; ++n) {
            char expected[32];
            std::snprintf(expected, sizeof(expected), "C:\\IMAGE_%02d.bmp", n);
            ASSERT_EQ(next(), expected);
            ASSERT_EQ(file_counter, (n + 1) % 100);
        }
    }
    EXPECT_EQ(machine().attribute_queries.size(), 200u) << "one query per name";
}

// The search starts at the counter, asks for one name's attributes at a time and passes over
// read-only files only; a writable file or a directory does not block a name. The counter ends one
// past the name left. With 98 and 99 read-only it asks for 98, 99 and 00, three queries, leaves 00
// and sets the counter to 1.
TEST_F(CaptureName, WhichNamesAreTaken)
{
    struct Case {
        const char* what;
        int16_t counter;
        std::vector<int> read_only;
        int writable_file; // -1: none
        int directory; // -1: none
        const char* name;
        int16_t counter_after;
        size_t queries;
    } const cases[] = {
        { "free", 0, {}, -1, -1, "C:\\IMAGE_00.bmp", 1, 1 },
        { "writable file is used", 0, {}, 0, -1, "C:\\IMAGE_00.bmp", 1, 1 },
        { "00 read-only", 0, { 0 }, -1, -1, "C:\\IMAGE_01.bmp", 2, 2 },
        { "00 to 02 read-only", 0, { 0, 1, 2 }, -1, -1, "C:\\IMAGE_03.bmp", 4, 4 },
        { "a hole is used", 0, { 0, 2 }, -1, -1, "C:\\IMAGE_01.bmp", 2, 2 },
        { "directory passes", 0, {}, -1, 0, "C:\\IMAGE_00.bmp", 1, 1 },
        { "from 42", 42, {}, -1, -1, "C:\\IMAGE_42.bmp", 43, 1 },
        { "99 is used", 99, {}, -1, -1, "C:\\IMAGE_99.bmp", 0, 1 },
        { "99 read-only wraps to 00", 99, { 99 }, -1, -1, "C:\\IMAGE_00.bmp", 1, 2 },
        { "98, 99 read-only", 98, { 98, 99 }, -1, -1, "C:\\IMAGE_00.bmp", 1, 3 },
        { "wrap stops at 00 though taken", 98, { 98, 99, 0 }, -1, -1, "C:\\IMAGE_00.bmp", 1, 3 },
        { "read-only below the counter is not looked at", 5, { 0, 1, 2, 3, 4 }, -1, -1, "C:\\IMAGE_05.bmp", 6,
            1 },
    };
    for (const Case& c : cases) {
        // The reset has to come before the counter is set, because it puts the counter back to 0.
        fresh();
        file_counter = c.counter;
        for (int n : c.read_only) {
            make_read_only(n);
        }
        if (c.writable_file >= 0) {
            sim::add_file(name_queried(c.writable_file), { 1, 2, 3 });
        }
        if (c.directory >= 0) {
            sim::add_directory(name_queried(c.directory));
        }
        EXPECT_EQ(next(), c.name) << c.what;
        EXPECT_EQ(file_counter, c.counter_after) << c.what;
        EXPECT_EQ(machine().attribute_queries.size(), c.queries) << c.what;
    }
}

// The extension is part of the name asked about, so read-only files of the other kind do not use
// up numbers. With PNG 00 and 01 and BMP 00 read-only, -png takes 02; with only BMP 00 and 01
// read-only it still takes 00.
TEST_F(CaptureName, EachKindOfFileIsNumberedAmongItsOwn)
{
    struct Case {
        const char* what;
        bool png;
        std::vector<std::string> read_only; // names in C:\ made read-only
        const char* name;
    } const cases[] = {
        { "-png, nothing there", true, {}, "C:\\IMAGE_00.PNG" },
        { "-png beside read-only BMP files", true, { "IMAGE_00.bmp", "IMAGE_01.bmp" }, "C:\\IMAGE_00.PNG" },
        { "-png after read-only PNG files", true, { "IMAGE_00.PNG", "IMAGE_01.PNG", "IMAGE_00.bmp" },
            "C:\\IMAGE_02.PNG" },
        { "a BMP beside read-only PNG files", false, { "IMAGE_00.PNG", "IMAGE_01.PNG" }, "C:\\IMAGE_00.bmp" },
    };
    for (const Case& c : cases) {
        fresh();
        capture_settings.png = c.png;
        for (const std::string& name : c.read_only) {
            sim::add_file("C:\\" + name, {}, kAttributeReadOnly);
        }
        EXPECT_EQ(next(), c.name) << c.what;
        // Only names of the file's own kind are asked about (as DOS spells
        // them), from 00 on.
        const std::string resolved = sim::resolve(c.name);
        // The name is resolved first because the log holds DOS's spelling: a lower-case ".bmp"
        // would not equal the extension of a logged query.
        const std::string extension = resolved.substr(resolved.size() - 4);
        const std::vector<std::string>& queries = machine().attribute_queries;
        ASSERT_FALSE(queries.empty()) << c.what;
        EXPECT_EQ(queries.front(),
            sim::resolve("C:\\IMAGE_00" + std::string(c.name).substr(std::strlen(c.name) - 4)))
            << c.what;
        // A single query for the other extension would mean the search looks at foreign files,
        // even where the name chosen in the end is right.
        for (const std::string& query : queries) {
            EXPECT_EQ(query.substr(query.size() - 4), extension) << c.what << ": " << query;
        }
    }
}

// Starting at 00 is not a wrap, so a taken 00 is passed over the first time. Only the 00 reached
// after 99 ends the search whatever its attribute: 100 names and 00 once more make 101 queries,
// and the loop cannot run on when all names are taken.
TEST_F(CaptureName, AllHundredReadOnlyBuilds101Names)
{
    for (int n = 0; n < 100; ++n) {
        make_read_only(n);
    }
    EXPECT_EQ(next(), "C:\\IMAGE_00.bmp") << "the buffer keeps the last name built, taken or not";
    EXPECT_EQ(file_counter, 1);
    const std::vector<std::string>& queries = machine().attribute_queries;
    ASSERT_EQ(queries.size(), 101u);
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(queries[n], name_queried(n));
    }
    EXPECT_EQ(queries[100], name_queried(0));
}

// 37 to 99 are 63 names, at indexes 0 to 62 of the log, and 00 is the 64th. The wrap ends the
// search at 00 although it is read-only, so the free names 01 to 36 are reached only by the next
// call, which starts from the counter's 1.
TEST_F(CaptureName, From37WithTheRestReadOnly)
{
    for (int n = 37; n < 100; ++n) {
        make_read_only(n);
    }
    make_read_only(0);
    file_counter = 37;
    EXPECT_EQ(next(), "C:\\IMAGE_00.bmp");
    EXPECT_EQ(file_counter, 1);
    const std::vector<std::string>& queries = machine().attribute_queries;
    ASSERT_EQ(queries.size(), 64u) << "37 to 99, then 00; 01 to 36 are not tried";
    EXPECT_EQ(queries.front(), name_queried(37));
    EXPECT_EQ(queries[62], name_queried(99));
    EXPECT_EQ(queries.back(), name_queried(0));

    // The next save starts at 01.
    EXPECT_EQ(next(), "C:\\IMAGE_01.bmp");
    EXPECT_EQ(file_counter, 2);
}

// The answer tells a usable name from the last name of a failed round, which the buffer alone
// cannot: 37 to 99 read-only leaves C:\IMAGE_00.bmp in both cases, with answer 1 when 00 is free
// and 0 when it is read-only too.
TEST_F(CaptureName, AnswersWhetherTheNameLeftMayBeWritten)
{
    struct Case {
        const char* what;
        int16_t counter;
        int read_only_from; // names from..to read-only; from > to: none
        int read_only_to;
        bool zero_read_only;
        int16_t answer;
    } const cases[] = {
        { "free", 0, 1, 0, false, 1 },
        { "after read-only ones", 0, 0, 1, false, 1 },
        { "all hundred read-only", 0, 0, 99, true, 0 },
        { "37 to 99 and 00 read-only", 37, 37, 99, true, 0 },
        { "37 to 99 read-only, 00 free", 37, 37, 99, false, 1 },
    };
    for (const Case& c : cases) {
        fresh();
        file_counter = c.counter;
        for (int n = c.read_only_from; n <= c.read_only_to; ++n) {
            make_read_only(n);
        }
        if (c.zero_read_only) {
            make_read_only(0);
        }
        std::vector<char> buffer(kFileNameSize, '\xCC');
        EXPECT_EQ(next_capture_name(run, buffer.data()), c.answer) << c.what;
    }
    fresh();
    // The injected error answers each query, not just the next one, so the search goes through all
    // the names and ends on a 00 that may not be written.
    machine().attribute_error = dos_error::kAccessDenied;
    std::vector<char> buffer(kFileNameSize, '\xCC');
    EXPECT_EQ(next_capture_name(run, buffer.data()), 0) << "access denied to every name";
}

// Access denied counts as a taken name; file not found, path not found and invalid drive count as
// free. A bad path or drive is thus not noticed here but later, when the file is created. From 10,
// denial leads through 10 to 99 to 00 and leaves the counter at 1; the other errors stop at 10 and
// leave 11.
TEST_F(CaptureName, QueryOutcomes)
{
    struct Case {
        uint16_t error;
        const char* name;
        int16_t counter_after;
    } const cases[] = {
        { dos_error::kAccessDenied, "C:\\IMAGE_00.bmp", 1 }, // every name taken: 10 to 99, then 00
        { dos_error::kFileNotFound, "C:\\IMAGE_10.bmp", 11 },
        { dos_error::kPathNotFound, "C:\\IMAGE_10.bmp", 11 },
        { dos_error::kInvalidDrive, "C:\\IMAGE_10.bmp", 11 },
    };
    for (const Case& c : cases) {
        fresh();
        file_counter = 10;
        machine().attribute_error = c.error;
        EXPECT_EQ(next(), c.name) << "error " << c.error;
        EXPECT_EQ(file_counter, c.counter_after) << "error " << c.error;
    }
    // Speaks for the last case alone, since each case's reset empties the log: an invalid drive
    // ends the search after one query.
    EXPECT_EQ(machine().attribute_queries.size(), 1u);
}

TEST_F(CaptureName, LongestBaseNameFillsTheBuffer)
{
    // 73 characters of base name, two digits, ".bmp": 79 and the terminator.
    std::string base = "C:\\" + std::string(63, 'D') + "\\IMAGE_";
    // 3 + 63 + 7 characters, the longest base name the option check accepts. One more character
    // would push the terminator past index 79, the last byte of the buffer.
    ASSERT_EQ(base.size(), 73u);
    std::strcpy(capture_settings.base_name, base.c_str());
    std::vector<char> buffer(kFileNameSize, '\xCC');
    next_capture_name(run, buffer.data());
    EXPECT_EQ(buffer[79], '\0');
    EXPECT_EQ(std::string(buffer.data()), base + "00.bmp");
}

// ---- the BMP header

TEST_F(Capture, HeaderMatchesTheLayout)
{
    const std::vector<uint8_t> expected = expected_header();
    // Filled with CCh so that a field the builder leaves unset is reported as a difference; a
    // zeroed buffer would hide it wherever the expected value is 0.
    std::vector<uint8_t> header(kHeaderSize, 0xCC);
    // The arguments are compression, picture size and height. The builder works the file size out
    // itself as picture size + 1078, and it fills only the first 54 bytes; the colour table behind
    // them is written by a call of its own.
    build_bmp_headers(reinterpret_cast<BmpHeader*>(header.data()), 0, 256000, 400);
    write_default_colour_table(header.data() + 54);
    EXPECT_EQ(first_difference(header.data(), expected, kHeaderSize), "");
    // The two sizes as bytes: 257078 = 0003EC36h, 256000 = 0003E800h.
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 2, header.begin() + 6),
        (std::vector<uint8_t> { 0x36, 0xEC, 0x03, 0x00 }));
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 34, header.begin() + 38),
        (std::vector<uint8_t> { 0x00, 0xE8, 0x03, 0x00 }));
}

TEST_F(Capture, CompressedHeadersCarryTheirSizesOnceKnown)
{
    // The file size (at 2), the compression (at 30) and the image size (at
    // 34); every other byte of the 54 as in the plain file's.
    struct Case {
        // A picture size of 0 means not known yet, and the file size is then 0 too rather than
        // 1078. Otherwise it is the picture size + 1078, as in 81096 + 1078 = 82174. 01020304h has
        // four different bytes, so an exchange of bytes or 16-bit halves shows.
        uint16_t compression;
        uint32_t image_size;
        uint32_t file_size;
    } const cases[] = {
        { 1, 0, 0 }, // not known yet: both 0
        { 1, 81096, 82174 },
        { 1, 0x01020304, 0x01020304 + 1078 },
    };
    const std::vector<uint8_t> expected = expected_header();
    auto le32 = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16
            | uint32_t(b[at + 3]) << 24;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image size " << c.image_size);
        // Exactly as long as the two headers, so that a builder writing into the colour table
        // would leave the block.
        std::vector<uint8_t> header(54, 0xCC);
        build_bmp_headers(reinterpret_cast<BmpHeader*>(header.data()), c.compression, c.image_size, 400);
        EXPECT_EQ(le32(header, 2), c.file_size);
        EXPECT_EQ(le32(header, 30), c.compression);
        EXPECT_EQ(le32(header, 34), c.image_size);
        for (size_t i = 0; i < 54; ++i) {
            // Skips bytes 2 to 5 and 30 to 37, the three fields checked above; the rest must not
            // depend on the compression.
            if ((i < 2 || i >= 6) && (i < 30 || i >= 38)) {
                EXPECT_EQ(header[i], expected[i]) << "byte " << i;
            }
        }
    }
}

TEST_F(Capture, DefaultColourTable)
{
    const std::vector<uint8_t> expected = expected_header();
    std::vector<uint8_t> table(kColourTableSize + 16, 0xCC); // bytes past the end must stay
    write_default_colour_table(table.data());
    EXPECT_EQ(
        first_difference(table.data(), std::vector<uint8_t>(expected.begin() + 54, expected.end()), 1024),
        "");
    EXPECT_EQ(
        std::vector<uint8_t>(table.begin() + kColourTableSize, table.end()), std::vector<uint8_t>(16, 0xCC));
}

// ---- text rows, font cells

TEST_F(Capture, TextRowsFromBitZeroOf053C)
{
    // The pairs differ in bit 0 while the other bits are all clear, all set or mixed: FEh must
    // still give 25 rows and FFh 20, so a test of the whole byte against 0 or 1 would fail.
    struct Case {
        uint8_t byte;
        int16_t rows;
    } const cases[] = {
        { 0x00, 25 },
        { 0x01, 20 },
        { 0x02, 25 },
        { 0x03, 20 },
        { 0xFE, 25 },
        { 0xFF, 20 },
        { 0x80, 25 },
        { 0x81, 20 },
    };
    for (const Case& c : cases) {
        sim::poke8(0x0000, 0x053C, c.byte);
        EXPECT_EQ(text_screen_rows(), c.rows) << "053C = " << int(c.byte);
    }
    // Only that byte counts.
    sim::poke8(0x0000, 0x053C, 0x00);
    sim::poke8(0x0000, 0x053B, 0xFF);
    sim::poke8(0x0000, 0x053D, 0xFF);
    EXPECT_EQ(text_screen_rows(), 25);
}

TEST_F(Capture, FontCells)
{
    // The first and third bytes follow the row mode, 16 for 25 rows and 20 for 20 rows, so that
    // rows times height is 400 lines either way; the second and fourth stay 8 and 16.
    struct Case {
        bool twenty_rows;
        uint8_t bytes[4];
    } const cases[] = {
        { false, { 16, 8, 16, 16 } },
        { true, { 20, 8, 20, 16 } },
    };
    for (const Case& c : cases) {
        set_twenty_rows(c.twenty_rows);
        FontCellInfo info;
        std::memset(&info, 0xCC, sizeof(info));
        fill_font_cell_info(&info);
        EXPECT_EQ(std::memcmp(&info, c.bytes, 4), 0)
            << int(reinterpret_cast<uint8_t*>(&info)[0]) << " " << int(reinterpret_cast<uint8_t*>(&info)[2]);
    }
}

// ---- run_capture and save_screen

TEST_F(Capture, ImmediateRunWritesTheWholeFile)
{
    // Row mode and layers are crossed because neither may change the file's size, its headers or
    // the number of writes: only the picture bytes depend on them.
    struct Case {
        bool twenty_rows;
        bool layers;
        uint16_t rows;
    } const cases[] = {
        { false, false, 25 },
        { true, false, 20 },
        { false, true, 25 },
        { true, true, 20 },
    };
    const std::vector<uint8_t> header = expected_header();
    for (const Case& c : cases) {
        fresh();
        set_twenty_rows(c.twenty_rows);
        capture_settings.text_layer = c.layers;
        capture_settings.graphics_layer = c.layers;
        std::string context = std::to_string(c.rows) + (c.layers ? " rows, layers on" : " rows, layers off");

        EXPECT_EQ(run_capture(run), 1) << context;
        EXPECT_EQ(machine().console, "") << context;
        EXPECT_EQ(run.rows, c.rows) << context;
        ASSERT_TRUE(sim::has_file("C:\\IMAGE_00.bmp")) << context;
        const std::vector<uint8_t>& data = sim::file("C:\\IMAGE_00.bmp").data;
        ASSERT_EQ(data.size(), kFileSize) << context;
        // The colour table is compared as well, which works only because the simulated machine
        // offers no palette source that would alter the default entries.
        EXPECT_EQ(first_difference(data.data(), header, kHeaderSize), "") << context;
        EXPECT_EQ(machine().write_calls, kPlainWrites) << context;
        EXPECT_EQ(part_sector_writes(machine().file_writes, kFileSize), "") << context;
        EXPECT_EQ(machine().closed_handles.size(), 1u) << context;
        EXPECT_EQ(machine().allocation_calls, 0) << context << ": no DOS block";
        EXPECT_EQ(file_counter, 1) << context;
        expect_cleaned_up(context);
    }
}

TEST_F(Capture, EveryWriteHasItsSize)
{
    // Failing write k stops the save there: the header's sectors, each band
    // (behind what the last write left), the last band's rest. The file is
    // closed, then deleted.
    for (bool twenty_rows : { false, true }) {
        // Write numbers count from 1 since the reset. Number 1 is the header's sectors, the last
        // is the 54 bytes left after the final band, so the loop meets each point at which a plain
        // save can break off.
        for (int k = 1; k <= kPlainWrites; ++k) {
            fresh();
            set_twenty_rows(twenty_rows);
            machine().fail_write_at = k;
            std::string context
                = std::string(twenty_rows ? "20" : "25") + " rows, write " + std::to_string(k) + " fails";
            EXPECT_EQ(run_capture(run), 0) << context;
            EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp")) << context;
            // The log of deletions holds the name as DOS resolves it, in upper case, while the
            // message on the console shows it as the program built it.
            EXPECT_EQ(machine().deleted, std::vector<std::string> { "C:\\IMAGE_00.BMP" }) << context;
            EXPECT_EQ(machine().write_calls, k) << context << ": nothing written after the error";
            EXPECT_EQ(machine().console, "file C:\\IMAGE_00.bmp write error\r\n") << context;
            EXPECT_EQ(machine().closed_handles.size(), 1u) << context;
            expect_cleaned_up(context);
        }
    }
}

// The band buffer is shared by all runs and keeps its content between them. With both layers off
// nothing is drawn over it, so any line written without being cleared first would carry AAh into
// the file.
TEST_F(Capture, LayersOffGiveAPictureOfIndexZero)
{
    // Fill the band, so a line not cleared before it is written shows.
    std::memset(capture_buffers_at->band_line, 0xAA, sizeof(capture_buffers_at->band_line));
    set_twenty_rows(true);
    EXPECT_EQ(run_capture(run), 1);
    const std::vector<uint8_t>& data = sim::file("C:\\IMAGE_00.bmp").data;
    ASSERT_EQ(data.size(), kFileSize);
    size_t non_zero = 0;
    for (size_t i = kHeaderSize; i < data.size(); ++i) {
        non_zero += data[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(non_zero, 0u);
}

TEST_F(Capture, ImmediateRunReadsTheTextScreenWhereItIs)
{
    // No memory left to give: a capture takes no DOS block, and reads the
    // text screen without changing it.
    machine().free_paragraphs = 0;
    capture_settings.text_layer = true;
    // Codes lie at A000h and attributes at A200h, two bytes a cell: 41h with a zero second byte is
    // a single-byte letter A, and attribute E1h shows it in white. The graphics layer stays off,
    // so each pixel of index FFh must come from the text.
    for (uint16_t i = 0; i < 0x2000; ++i) {
        sim::poke8(0xA000, i, static_cast<uint8_t>(i % 2 == 0 ? 0x41 : 0));
        sim::poke8(0xA200, i, 0xE1);
    }
    // Taken before the run. 4000h bytes from A000h cover both areas, since segment A200h begins
    // 2000h bytes after A000h.
    std::vector<uint8_t> vram(
        sim::linear(FarPtr::at(0xA000, 0)), sim::linear(FarPtr::at(0xA000, 0)) + 0x4000);
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(machine().allocation_calls, 0);
    const std::vector<uint8_t>& data = sim::file("C:\\IMAGE_00.bmp").data;
    ASSERT_EQ(data.size(), kFileSize);
    size_t white = 0;
    for (size_t i = kHeaderSize; i < data.size(); ++i) {
        white += data[i] == 0xFF ? 1 : 0;
    }
    EXPECT_GT(white, 0u) << "the screen's letters are in the picture";
    EXPECT_TRUE(std::equal(vram.begin(), vram.end(), sim::linear(FarPtr::at(0xA000, 0))))
        << "immediate mode leaves the text screen alone";
}

// A sink that keeps what it is given in memory, and refuses put number
// refuse_at (1 = the header).
struct MemorySink {
    // The bytes accepted so far, in order: a finished picture here can be compared directly with a
    // file's data.
    std::vector<uint8_t> bytes;
    // Counts refused calls as well, and both kinds of put, so after a refusal it equals refuse_at
    // unless the writer went on.
    int puts = 0;
    // 0 refuses nothing, because puts is already at least 1 when the two are compared.
    int refuse_at = 0;

    bool put(const uint8_t* data, uint16_t count)
    {
        ++puts;
        // Keeps nothing of a refused put, so the size of bytes shows exactly how much went through
        // before it.
        if (puts == refuse_at) {
            return false;
        }
        bytes.insert(bytes.end(), data, data + count);
        return true;
    }
    static bool put_near(void* target, const void* data, uint16_t count)
    {
        return static_cast<MemorySink*>(target)->put(static_cast<const uint8_t*>(data), count);
    }
    // The first bytes put, put again (counted as a put).
    static bool put_over_start(void* target, const void* data, uint16_t count)
    {
        MemorySink* self = static_cast<MemorySink*>(target);
        ++self->puts;
        // Refuses more bytes than have been put: this call may replace the start but never make
        // the file longer.
        if (self->puts == self->refuse_at || count > self->bytes.size()) {
            return false;
        }
        std::copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count,
            self->bytes.begin());
        return true;
    }
    // The sink holds a pointer to this object, so it may be used only while the MemorySink exists
    // and stays in place.
    FileSink sink()
    {
        FileSink s = { &MemorySink::put_near, &MemorySink::put_over_start, this };
        return s;
    }
};

TEST_F(Capture, PictureIntoAMemorySinkIsTheFile)
{
    capture_settings.text_layer = true;
    capture_settings.graphics_layer = true;
    for (uint16_t i = 0; i < 0x2000; ++i) {
        // Only even offsets get a code; the zero second byte keeps the cells single-byte. Adding
        // multiples of 32 changes just the top three attribute bits, so the colours vary (E1h,
        // 21h, 61h, A1h on even offsets) while bit 0 stays set and each character remains visible.
        sim::poke8(0xA000, i, static_cast<uint8_t>(i % 2 == 0 ? 0x21 + i % 90 : 0));
        sim::poke8(0xA200, i, static_cast<uint8_t>(i * 32 + 0xE1));
    }
    for (uint16_t i = 0; i < 32000; i += 7) {
        sim::poke8(0xA800, i, static_cast<uint8_t>(i));
        sim::poke8(0xB800, i, static_cast<uint8_t>(i >> 3));
    }
    // write_bmp and save_screen are called directly here, without run_capture, so the set-up has
    // to be done first.
    set_up_capture(run);
    MemorySink memory;
    EXPECT_TRUE(write_bmp(run, memory.sink()));
    EXPECT_EQ(memory.puts, kPlainWrites) << "the header's sectors, one put a band, the last band's rest";

    // Only save_screen takes a number from the counter; writing to memory does not. The plain save
    // therefore uses 00 and the encoded one below 01.
    ASSERT_TRUE(save_screen(run));
    EXPECT_EQ(memory.bytes, sim::file("C:\\IMAGE_00.bmp").data);

    // With -rle: the header, the encoded bands, and the headers put over the start.
    capture_settings.rle = true;
    MemorySink encoded;
    EXPECT_TRUE(write_bmp(run, encoded.sink()));
    // A lower bound, since the number of puts for the encoded lines depends on how well the
    // picture packs.
    EXPECT_GE(encoded.puts, 1 + 25 + 1);
    ASSERT_TRUE(save_screen(run));
    EXPECT_EQ(encoded.bytes, sim::file("C:\\IMAGE_01.bmp").data);
}

// The 31 kHz screen: INT 18h AH=30h for 480 lines and 30 rows, the planes
// painted through their whole 32 KB windows, one reversed cell in the last
// row. The file is 640 x 480 (its header says so), one put a band, each
// line the planes' bytes at 80 a line from the window's start and on from
// its start past its end (line 409 half from each end), the text in 30
// rows of 16 lines; -rle encodes the same pixels.
TEST_F(Capture, TallScreenIs640By480WithThirtyRows)
{
    // The mode is switched before the set-up, so that the set-up already finds the 480-line,
    // 30-row screen.
    bios_crt_display_mode(0x0C, 0x32);
    set_up_capture(run);
    capture_settings.text_layer = true;
    capture_settings.graphics_layer = true;
    // Each plane gets a pattern of its own over its full 8000h bytes, so that exchanged planes or
    // a wrong offset change the colour codes.
    for (uint32_t i = 0; i < 0x8000; ++i) {
        uint16_t offset = static_cast<uint16_t>(i);
        sim::poke8(0xA800, offset, static_cast<uint8_t>(i * 7));
        sim::poke8(0xB000, offset, static_cast<uint8_t>(i >> 4));
        sim::poke8(0xB800, offset, static_cast<uint8_t>(i >> 7 ^ i));
        sim::poke8(0xE000, offset, static_cast<uint8_t>(i * 13 >> 2));
    }
    // Secret (bit 0 clear): nothing drawn but the reversed cell, all of it
    // white.
    for (uint16_t k = 0; k < 30 * 80 * 2; k += 2) {
        sim::poke8(0xA000, k, 0x20);
        sim::poke8(0xA200, k, 0xE0);
    }
    const uint16_t kCell = (29 * 80 + 79) * 2;
    // E4h has the reverse bit set and bit 0 still clear: the character is hidden, and reversing
    // the empty cell fills it completely.
    sim::poke8(0xA200, kCell, 0xE4);

    MemorySink memory;
    ASSERT_TRUE(write_bmp(run, memory.sink()));
    // The header's whole sectors, a put a band, the last band's carry.
    EXPECT_EQ(memory.puts, 2 + 480 / kBandLines);
    const std::vector<uint8_t>& file = memory.bytes;
    const size_t kTallFile = kHeaderSize + 640 * 480;
    ASSERT_EQ(file.size(), kTallFile);
    auto le32 = [&file](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16
            | uint32_t(file[at + 3]) << 24;
    };
    EXPECT_EQ(le32(2), kTallFile);
    EXPECT_EQ(le32(18), 640u);
    EXPECT_EQ(le32(22), 480u);
    EXPECT_EQ(le32(34), 640u * 480u);
    std::vector<uint8_t> header = expected_header();
    EXPECT_EQ(
        first_difference(file.data() + 54, std::vector<uint8_t>(header.begin() + 54, header.end()), 1024), "")
        << "the same colour table";

    const uint8_t kWhite = file[kHeaderSize + (479 - 470) * 640 + 635];
    EXPECT_GE(kWhite, 249) << "a text colour";
    for (uint16_t y = 0; y < 480; ++y) {
        const uint8_t* line = file.data() + kHeaderSize + (479 - y) * 640;
        for (uint16_t x = 0; x < 640; ++x) {
            uint8_t expected = kWhite;
            if (y < 464 || x < 632) {
                uint16_t offset = static_cast<uint16_t>((y * 80 + x / 8) % 0x8000);
                uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
                // Graphics start at index 16, with weights 1, 2, 4 and 8 for the planes at A800h,
                // B000h, B800h and E000h: a pixel set in the first and third is 16 + 1 + 4 = 21.
                expected = static_cast<uint8_t>(16 + ((sim::peek8(0xA800, offset) & bit) ? 1 : 0)
                    + ((sim::peek8(0xB000, offset) & bit) ? 2 : 0)
                    + ((sim::peek8(0xB800, offset) & bit) ? 4 : 0)
                    + ((sim::peek8(0xE000, offset) & bit) ? 8 : 0));
            }
            ASSERT_EQ(line[x], expected) << "line " << y << " x " << x;
        }
    }

    capture_settings.rle = true;
    MemorySink encoded;
    ASSERT_TRUE(write_bmp(run, encoded.sink()));
    ASSERT_GT(encoded.bytes.size(), kHeaderSize);
    EXPECT_EQ(encoded.bytes[22] | encoded.bytes[23] << 8, 480);
    // The encoded data starts behind the same 1078 bytes of headers and colours. Its decoded
    // pixels must equal the plain picture, so both writers are held to one result.
    Rle8Decoded decoded
        = rle8_decode(encoded.bytes.data() + kHeaderSize, encoded.bytes.size() - kHeaderSize, 640, 480);
    EXPECT_EQ(decoded.error, "");
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), file.begin() + kHeaderSize))
        << "-rle: the same pixels";
}

TEST_F(Capture, SinkStopsAtTheFirstRefusedPut)
{
    struct Case {
        // Put 1 is the header's sectors and put 1 + n the nth band. Refusing put 3 therefore
        // leaves 1024 bytes and one band, and refusing the very last leaves all but 54 bytes of
        // the file.
        int refuse_at;
        size_t bytes_kept;
    } const cases[] = {
        { 1, 0 },
        { 2, kHeaderSectors },
        { 3, kHeaderSectors + kBandBytes },
        { 1 + kBandWrites, kHeaderSectors + (kBandWrites - 1) * kBandBytes },
        { kPlainWrites, kHeaderSectors + kBandWrites * kBandBytes },
    };
    for (const Case& c : cases) {
        fresh();
        set_up_capture(run);
        MemorySink memory;
        memory.refuse_at = c.refuse_at;
        EXPECT_FALSE(write_bmp(run, memory.sink())) << c.refuse_at;
        EXPECT_EQ(memory.puts, c.refuse_at) << "no put after the refused one";
        EXPECT_EQ(memory.bytes.size(), c.bytes_kept) << c.refuse_at;
    }
}

TEST_F(Capture, WritableFileIsOverwritten)
{
    // The old file is longer than the new one, so the size shows that it was cut and not just
    // written over, and a last byte of 55h would be a remainder of it.
    sim::add_file("C:\\IMAGE_00.bmp", std::vector<uint8_t>(300000, 0x55));
    EXPECT_EQ(run_capture(run), 1);
    const std::vector<uint8_t>& data = sim::file("C:\\IMAGE_00.bmp").data;
    ASSERT_EQ(data.size(), kFileSize);
    EXPECT_EQ(first_difference(data.data(), expected_header(), kHeaderSize), "");
    EXPECT_EQ(data.back(), 0);
}

TEST_F(Capture, FileErrors)
{
    struct Case {
        const char* what;
        uint16_t create_error;
        // The name search lets a directory pass, so this case fails at the create and not earlier.
        bool directory_named_like_the_file;
        int fail_write_at;
        const char* console;
        // A refused create gives no handle, so there is nothing to close, and nothing may be
        // deleted, as whatever bears that name is not this run's file.
        size_t closes; // and deletes: a file created is deleted when its save fails
    } const cases[] = {
        { "create refused", dos_error::kTooManyOpenFiles, false, 0, "file C:\\IMAGE_00.bmp can't open\r\n",
            0 },
        { "directory of that name", 0, true, 0, "file C:\\IMAGE_00.bmp can't open\r\n", 0 },
        { "header write", 0, false, 1, "file C:\\IMAGE_00.bmp write error\r\n", 1 },
        { "first band write", 0, false, 2, "file C:\\IMAGE_00.bmp write error\r\n", 1 },
        { "last band write", 0, false, 1 + kBandWrites, "file C:\\IMAGE_00.bmp write error\r\n", 1 },
    };
    for (const Case& c : cases) {
        fresh();
        machine().create_error = c.create_error;
        if (c.directory_named_like_the_file) {
            sim::add_directory("C:\\IMAGE_00.bmp");
        }
        machine().fail_write_at = c.fail_write_at;
        EXPECT_EQ(run_capture(run), 0) << c.what;
        EXPECT_EQ(machine().console, c.console) << c.what;
        EXPECT_EQ(machine().closed_handles.size(), c.closes) << c.what;
        // The number is used up when the name is chosen, before the create, so a failed save is
        // not tried again under the same name.
        EXPECT_EQ(file_counter, 1) << c.what << ": the counter has moved on";
        EXPECT_EQ(machine().deleted.size(), c.closes) << c.what;
        if (!c.directory_named_like_the_file) {
            EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp")) << c.what;
        }
        if (c.closes == 0) {
            EXPECT_EQ(machine().write_calls, 0) << c.what;
        }
        expect_cleaned_up(c.what);
    }
}

TEST_F(Capture, FullDiskIsAWriteError)
{
    // DOS reports a full disk as a write of fewer bytes, not as an error:
    // every short write fails the save like an error would, and nothing is
    // written after it.
    struct Case {
        const char* what;
        bool twenty_rows;
        int64_t free_bytes;
        // For the middle band: 1078 + 48 bands + 1000 bytes are free, the header takes 1024, and
        // after 48 bands 1054 bytes remain, too few for the next, which is write 1 + 49 = 50. With
        // 20 rows 40 bands fit, 53 bytes remain and write 42 is short.
        int writes; // the last one is the short one
    } const cases[] = {
        { "nothing fits", false, 0, 1 },
        { "header sectors cut", false, 1000, 1 },
        { "header one byte short", false, kHeaderSize - 1, 2 },
        { "header only", false, kHeaderSize, 2 },
        { "first band cut", false, kHeaderSize + 1, 2 },
        { "middle band cut", false, kHeaderSize + 48 * kBandBytes + 1000, 50 },
        { "last band one byte short", false, kFileSize - 1, kPlainWrites },
        { "last band's sectors one byte short", false, kFileSize - kHeaderSize + kHeaderSectors - 1,
            1 + kBandWrites },
        { "20 rows, middle band cut", true, kHeaderSize + 39 * kBandBytes + kBandBytes - 1, 42 },
    };
    for (const Case& c : cases) {
        fresh();
        set_twenty_rows(c.twenty_rows);
        machine().disk_free_bytes = c.free_bytes;
        EXPECT_EQ(run_capture(run), 0) << c.what;
        EXPECT_EQ(machine().console, "file C:\\IMAGE_00.bmp write error\r\n") << c.what;
        EXPECT_EQ(machine().write_calls, c.writes) << c.what;
        EXPECT_EQ(machine().closed_handles.size(), 1u) << c.what;
        EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp")) << c.what << ": the cut file is deleted";
        EXPECT_EQ(file_counter, 1) << c.what;
        expect_cleaned_up(c.what);
    }

    // Exactly enough room is no failure.
    fresh();
    // The other side of the limit: with one byte less the last write fails, as in the table above.
    machine().disk_free_bytes = kFileSize;
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(machine().console, "");
    EXPECT_EQ(sim::file("C:\\IMAGE_00.bmp").data.size(), kFileSize);
}

TEST_F(Capture, PngIsSavedAndFailsLikeTheOtherFiles)
{
    // -png saves IMAGE_00.PNG, a PNG file (its signature and first chunk's
    // type), and a full disk at any point fails it as it fails a BMP: the
    // message with the name as built, the cut file deleted, the number used.
    const uint8_t kSignature[]
        = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    capture_settings.png = true;
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(machine().console, "");
    ASSERT_TRUE(sim::has_file("C:\\IMAGE_00.PNG"));
    // A copy and not a reference, because the resets below discard the simulated disk while the
    // bytes are still needed for sizes and for the final comparison.
    const std::vector<uint8_t> whole = sim::file("C:\\IMAGE_00.PNG").data;
    ASSERT_GT(whole.size(), sizeof(kSignature));
    EXPECT_TRUE(std::equal(kSignature, kSignature + sizeof(kSignature), whole.begin()));
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp"));
    // A PNG ends with a chunk of no data: four bytes of length, four of type, four of checksum.
    // The type is thus the file's bytes from 8 to 4 before its end.
    const std::string iend(whole.end() - 8, whole.end() - 4);
    EXPECT_EQ(iend, "IEND") << "the last chunk";

    // Nothing at all, a stop inside the first chunk (20 bytes is past the 8-byte signature), one
    // in the middle and one a single byte before the end.
    for (int64_t free_bytes :
        { int64_t(0), int64_t(20), int64_t(whole.size() / 2), int64_t(whole.size() - 1) }) {
        fresh();
        capture_settings.png = true;
        machine().disk_free_bytes = free_bytes;
        EXPECT_EQ(run_capture(run), 0) << free_bytes;
        EXPECT_EQ(machine().console, "file C:\\IMAGE_00.PNG write error\r\n") << free_bytes;
        EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.PNG")) << free_bytes << ": the cut file is deleted";
        EXPECT_EQ(file_counter, 1) << free_bytes;
        expect_cleaned_up("-png, a full disk");
    }
    fresh();
    capture_settings.png = true;
    machine().disk_free_bytes = static_cast<int64_t>(whole.size());
    EXPECT_EQ(run_capture(run), 1) << "exactly enough room";
    EXPECT_EQ(sim::file("C:\\IMAGE_00.PNG").data, whole);
}

TEST_F(Capture, FullDiskThenRoomTakesTheNextName)
{
    machine().disk_free_bytes = kHeaderSize + 3 * 10240 + 7;
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp")) << "the cut file is deleted";
    machine().disk_free_bytes = kFileSize;
    // The console text adds up over runs, so the first save's message has to go before the second
    // can be shown to print nothing.
    machine().console.clear();
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_EQ(machine().console, "");
    EXPECT_EQ(sim::file("C:\\IMAGE_01.bmp").data.size(), kFileSize);
    EXPECT_EQ(file_counter, 2);
}

TEST_F(Capture, AllNamesTakenCreatesNothing)
{
    // Where DOS would truncate a read-only file on create, the last name of
    // a full round must not be created at all.
    for (bool dos_truncates : { false, true }) {
        fresh();
        // The simulated DOS can be made to empty a read-only file on create instead of refusing
        // it. The outcome must be the same both ways, which it is only if the name search's answer
        // stops the save before any create.
        machine().create_truncates_read_only = dos_truncates;
        for (int n = 0; n < 100; ++n) {
            sim::add_file(name_queried(n), { static_cast<uint8_t>(n) }, kAttributeReadOnly);
        }
        EXPECT_EQ(run_capture(run), 0) << dos_truncates;
        EXPECT_EQ(machine().console, "file C:\\IMAGE_00.bmp can't open\r\n") << dos_truncates;
        EXPECT_TRUE(machine().created.empty()) << dos_truncates;
        EXPECT_EQ(machine().write_calls, 0) << dos_truncates;
        // Each file holds its own number as its single byte, so an emptied or overwritten 00 would
        // show.
        EXPECT_EQ(sim::file(name_queried(0)).data, std::vector<uint8_t> { 0 }) << dos_truncates;
        EXPECT_EQ(file_counter, 1) << dos_truncates;
        expect_cleaned_up("all names taken");
    }
}

TEST_F(Capture, NextSaveAfterAFailureTakesTheNextName)
{
    // This error hits one create only: the second run succeeds without a reset. Numbers 00 and 02
    // go to failed saves, 01 and 03 to good ones, and the counter ends at 4.
    machine().create_error = dos_error::kAccessDenied;
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_TRUE(sim::has_file("C:\\IMAGE_01.bmp"));
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_00.bmp"));

    // The write to fail is given as a count since the reset, so the writes already made by the
    // earlier saves have to be added.
    machine().fail_write_at = machine().write_calls + 1; // the header of the third save
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(run_capture(run), 1);
    EXPECT_FALSE(sim::has_file("C:\\IMAGE_02.bmp"));
    EXPECT_EQ(sim::file("C:\\IMAGE_03.bmp").data.size(), kFileSize);
    EXPECT_EQ(file_counter, 4);
}

TEST_F(Capture, MessageNamesTheWholeFileName)
{
    // The longest base name allowed makes a file name of 79 characters, and the message must carry
    // all of it, for a failed create as well as a failed write.
    std::string base = "C:\\" + std::string(63, 'D') + "\\IMAGE_";
    std::strcpy(capture_settings.base_name, base.c_str());
    machine().create_error = dos_error::kPathNotFound;
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(machine().console, "file " + base + "00.bmp can't open\r\n");

    fresh();
    // The reset has put C:\IMAGE_ back, so the long name is set again. The directory is added as
    // well, because this time the create has to succeed for the third write to be reached.
    std::strcpy(capture_settings.base_name, base.c_str());
    sim::add_directory("C:\\" + std::string(63, 'D'));
    machine().fail_write_at = 3;
    EXPECT_EQ(run_capture(run), 0);
    EXPECT_EQ(machine().console, "file " + base + "00.bmp write error\r\n");
}

}
