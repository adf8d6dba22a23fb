// Our run-time: formatting, strtol and DOS file names.
#include "platform/files.h"
#include "runtime/format.h"
#include "runtime/startup/path.h"
#include "runtime/startup/strtol.h"
#include "runtime/write_access.h"
#include "sim_fixture.h"
#include "split_cases.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Declared apart from the definition because GCC does not accept the format attribute on a
// function definition. With it the compiler checks each call's arguments against the format
// string, where that string is a literal.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...)
{
    // Room for 63 characters and the terminator; a case with longer text would come back cut and
    // needs a larger buffer.
    char buffer[64];
    va_list arguments;
    va_start(arguments, format);
    rt::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

// The values are those the DOS build can pass, where int is 16 bits: the
// host's 32-bit int must print each of them as the DOS build does.
TEST(Format, SignedConversions)
{
    struct Case {
        const char* format;
        // Kept to 16 bits so that no case can hold a value the DOS build's int could not. It is
        // promoted to the host's int when passed through the ellipsis, which is what %d reads.
        int16_t value;
        const char* text;
    } const cases[] = {
        { "%d", 0, "0" },
        { "%d", -42, "-42" },
        { "%i", -1, "-1" },
        { "%d", INT16_MIN, "-32768" },
        { "%d", INT16_MAX, "32767" },
        { "%05d", -42, "-0042" },
        { "%7d", INT16_MIN, " -32768" },
        { "%-7d|", INT16_MIN, "-32768 |" },
        { "%03d", INT16_MIN, "-32768" },
    };
    // A width is a minimum that counts the sign: -42 in %05d gives the sign and four digits,
    // -0042, while -32768 already exceeds the 3 of %03d and is printed whole.
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.format, c.value), c.text) << c.format << " of " << c.value;
    }
}

TEST(Format, UnsignedConversions)
{
    struct Case {
        const char* format;
        uint16_t value;
        const char* text;
    } const cases[] = {
        { "%u", 0, "0" },
        { "%u", 12800, "12800" },
        { "%u", 32768, "32768" }, // the sign bit of the DOS build's int
        { "%u", UINT16_MAX, "65535" },
        { "%02X", 0x0A, "0A" },
        { "%02X", 0x7F, "7F" },
        { "%02X", 0x123, "123" },
        { "%04X", 0, "0000" },
        { "%x", 0xBEEF, "beef" },
        { "%X", UINT16_MAX, "FFFF" },
        { "%-5x|", 0xA, "a    |" },
    };
    for (const Case& c : cases) {
        // A uint16_t would be promoted to signed int, so the cast gives %u and %X the unsigned
        // argument they expect. As above, a width never shortens: 0x123 in %02X stays 123.
        EXPECT_EQ(formatted(c.format, static_cast<unsigned>(c.value)), c.text)
            << c.format << " of " << c.value;
    }
}

// The host's int is 32 bits: its widest values fill the ten digits that
// put_number keeps room for, and no more (the sanitizer catches a write past
// them).
TEST(Format, HostWidestValuesFitTheDigits)
{
    // The magnitude 2147483648 has no positive counterpart in a 32-bit int, so this covers the
    // negation as well as ten digits with a sign in front.
    EXPECT_EQ(formatted("%d", INT32_MIN), "-2147483648");
    EXPECT_EQ(formatted("%u", UINT32_MAX), "4294967295");
    EXPECT_EQ(formatted("%X", UINT32_MAX), "FFFFFFFF");
}

TEST(Format, WidthsStringsAndCharacters)
{
    EXPECT_EQ(formatted("%4d|%-4d|", 7, 7), "   7|7   |");
    EXPECT_EQ(formatted("%s and %s", "a", ""), "a and ");
    EXPECT_EQ(formatted("%c%%", 'x'), "x%");
    EXPECT_EQ(formatted("file %s can't open\n", "C:\\IMAGE_00.bmp"), "file C:\\IMAGE_00.bmp can't open\n");
}

TEST(Format, NeverWritesPastTheBuffer)
{
    char buffer[12];
    std::memset(buffer, 0xCC, sizeof(buffer));
    // The whole text, abcdef-12345, has 12 characters. The answer is that full length, not the 7
    // characters stored, so a caller can tell a cut text by an answer not below the size it gave.
    uint16_t length = rt::snprintf(buffer, 8, "%s-%d", "abcdef", 12345);
    EXPECT_EQ(length, 12);
    EXPECT_STREQ(buffer, "abcdef-");
    // The terminator is byte 7, the last one allowed; the 0xCC fill from byte 8 on must survive.
    for (size_t i = 8; i < sizeof(buffer); ++i) {
        EXPECT_EQ(static_cast<uint8_t>(buffer[i]), 0xCC) << "byte " << i;
    }
}

class StandardOutput : public SimulatedPc98 { };

TEST_F(StandardOutput, LineFeedsBecomeCrLf)
{
    rt::printf("a\nb%02X\n", 0x74u);
    EXPECT_EQ(machine().standard_output, "a\r\nb74\r\n");
}

TEST_F(StandardOutput, LongTextArrivesWhole)
{
    // Unlike snprintf, printf takes no size from its caller, so 200 characters and the line feed
    // must come out uncut.
    std::string text(200, 'x');
    rt::printf("%s\n", text.c_str());
    EXPECT_EQ(machine().standard_output, text + "\r\n");
}

struct StrtolCase {
    const char* text;
    int32_t value;
    // How far the end pointer moves from the start of the text. It counts leading blanks, sign and
    // prefix, but is 0 when no digit follows, even after a lone minus sign.
    int consumed;
};

TEST(Strtol, Base16)
{
    const StrtolCase cases[] = {
        { "28", 0x28, 2 },
        { "  \t28", 0x28, 5 },
        { "+28", 0x28, 3 },
        { "-5", -5, 2 },
        { "0x28", 0x28, 4 },
        { "0X1f", 0x1F, 4 },
        { "0xg", 0, 1 }, // "0" is the number; the x is not a prefix
        { "28x", 0x28, 2 },
        { "eger", 0x0E, 1 },
        { "", 0, 0 },
        { "zz", 0, 0 },
        { "-", 0, 0 },
        { "7FFFFFFF", INT32_MAX, 8 },
        { "80000000", INT32_MAX, 8 },
        { "FFFFFFFFFFFF", INT32_MAX, 12 },
        { "-80000000", INT32_MIN, 9 },
        { "-80000001", INT32_MIN, 9 },
        { "-7FFFFFFF", -INT32_MAX, 9 },
    };
    // Overflow clamps the value but does not stop the reading: all 12 digits of FFFFFFFFFFFF are
    // consumed. The limits differ by sign, so 80000000 clamps to INT32_MAX while -80000000 is
    // exactly INT32_MIN. In "eger" the e is a digit and the g ends the number.
    for (const StrtolCase& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(rt::strtol(c.text, &end, 16), c.value) << '"' << c.text << '"';
        EXPECT_EQ(end - c.text, c.consumed) << '"' << c.text << '"';
    }
}

TEST(Strtol, Base10)
{
    // Base 10 has the same two limits, tried at and just past the positive one; a null end pointer
    // is allowed.
    EXPECT_EQ(rt::strtol("2147483647", nullptr, 10), INT32_MAX);
    EXPECT_EQ(rt::strtol("2147483648", nullptr, 10), INT32_MAX);
    EXPECT_EQ(rt::strtol("-2147483648", nullptr, 10), INT32_MIN);
    EXPECT_EQ(rt::strtol("12ab", nullptr, 10), 12);
}

TEST(SplitPath, Parts)
{
    using namespace rt;
    // Each row holds the path, its drive, directory, name and extension, then the flags. The last
    // dot begins the extension, so c.d.e splits into c.d and .e, and a name is cut to 8 characters
    // with a flag. An extension is cut to its dot and 3 characters, with no flag for it.
    const SplitCase cases[] = {
        { "IMAGE_", "", "", "IMAGE_", "", kSplitName },
        { "SCREENSHOT.PIC", "", "", "SCREENSH", ".PIC", kSplitName | kSplitExtension | kSplitNameCut },
        { "A:\\PIC\\SHOT.PIC", "A:", "\\PIC\\", "SHOT", ".PIC",
            kSplitDrive | kSplitDirectory | kSplitName | kSplitExtension },
        { "PIC\\SHOT", "", "PIC\\", "SHOT", "", kSplitDirectory | kSplitName },
        { "A:SHOT", "A:", "", "SHOT", "", kSplitDrive | kSplitName },
        { "a/b/c.d.e", "", "a/b/", "c.d", ".e", kSplitDirectory | kSplitName | kSplitExtension },
        { "   X.TXT", "", "", "X", ".TXT", kSplitName | kSplitExtension },
        { "X.LONGEXT", "", "", "X", ".LON", kSplitName | kSplitExtension },
        { "..", "", "..", "", "", kSplitDirectory },
        { "C:\\", "C:", "\\", "", "", kSplitDrive | kSplitDirectory },
        { "A?*", "", "", "A?*", "", kSplitName | kSplitWildcards },
        { ".BMP", "", "", "", ".BMP", kSplitExtension },
    };
    expect_splits(cases);
}

TEST(SplitPath, CutsTheDirectoryAt65AndLooksAtEightyCharacters)
{
    std::string directory(70, 'D');
    // 75 characters in all, so the last separator is still within the 80 examined. The directory
    // with both its separators is 72 characters and must be cut to 65.
    std::string path = "C:\\" + directory + "\\N";
    char drive[rt::kDriveSize], dir[rt::kDirectorySize], name[rt::kNameSize], extension[rt::kExtensionSize];
    uint16_t flags = rt::split_path(path.c_str(), drive, dir, name, extension);
    EXPECT_EQ(std::strlen(dir), 65u);
    EXPECT_NE(flags & rt::kSplitDirectoryCut, 0);

    // The separator is character 81, so the path is taken as having no directory.
    std::string long_name = std::string(80, 'A') + "\\TAIL";
    flags = rt::split_path(long_name.c_str(), drive, dir, name, extension);
    EXPECT_EQ(flags & rt::kSplitDirectory, 0) << "the separator lies beyond character 80";
}

TEST(MergePath, Parts)
{
    char path[80];
    // A separator is added only after a directory that lacks one, and a dot only before an
    // extension that lacks one. An empty directory gets no separator, so A:SHOT.X stays relative
    // to the drive's current directory.
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "C:", "\\WORK", "IMAGE_", ""));
    EXPECT_STREQ(path, "C:\\WORK\\IMAGE_");
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "A:", "\\", "IMAGE_", ""));
    EXPECT_STREQ(path, "A:\\IMAGE_");
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "", "PIC/", "SHOT", "BMP"));
    EXPECT_STREQ(path, "PIC/SHOT.BMP");
    EXPECT_TRUE(rt::merge_path(path, sizeof(path), "A:", "", "SHOT", ".X"));
    EXPECT_STREQ(path, "A:SHOT.X");

    char small[8];
    std::memset(small, 0xCC, sizeof(small));
    // A limit of 6 leaves 5 characters and the terminator, and the cut text is still terminated.
    // The array is larger than the limit so that byte 6 can show a write past it.
    EXPECT_FALSE(rt::merge_path(small, 6, "C:", "\\WORK", "IMAGE_", ""));
    EXPECT_STREQ(small, "C:\\WO");
    EXPECT_EQ(static_cast<uint8_t>(small[6]), 0xCC);
}

class FullPath : public SimulatedPc98 { };

TEST_F(FullPath, Resolution)
{
    sim::add_directory("C:\\WORK");
    // Current directories are given without drive or leading separator. Relative paths below start
    // from the one of their drive, C when none is named; climbing above the root is refused, not
    // stopped at the root.
    machine().current_directory['C'] = "WORK";
    machine().current_directory['A'] = "PIC";
    sim::add_directory("A:\\PIC");
    struct Case {
        const char* path;
        const char* resolved; // null: refused
    } cases[] = {
        { "IMAGE_", "C:\\WORK\\IMAGE_" },
        { "C:\\WORK\\IMAGE_", "C:\\WORK\\IMAGE_" },
        { "\\IMAGE_", "C:\\IMAGE_" },
        { "..\\IMAGE_", "C:\\IMAGE_" },
        { "..\\..\\IMAGE_", nullptr },
        { "\\..", nullptr },
        { ".\\X\\.\\Y", "C:\\WORK\\X\\Y" },
        { "A:SHOT", "A:\\PIC\\SHOT" },
        { "A:/PIC/SHOT", "A:\\PIC\\SHOT" },
        { "Q:SHOT", nullptr }, // no such drive: its directory cannot be read
        { "Q:\\SHOT", "Q:\\SHOT" }, // absolute: nothing to read
        { "C:\\", "C:\\" },
    };
    for (const Case& c : cases) {
        char buffer[144];
        bool ok = rt::full_path(buffer, c.path, 143);
        if (c.resolved == nullptr) {
            EXPECT_FALSE(ok) << c.path;
        } else {
            ASSERT_TRUE(ok) << c.path;
            EXPECT_STREQ(buffer, c.resolved) << c.path;
        }
    }
}

TEST_F(FullPath, LimitCountsTheTerminator)
{
    char buffer[144];
    std::memset(buffer, 0xCC, sizeof(buffer));
    // "C:\" and 10 characters: 13 characters and the terminator.
    EXPECT_TRUE(rt::full_path(buffer, "\\ABCDEFGHIJ", 14));
    EXPECT_FALSE(rt::full_path(buffer, "\\ABCDEFGHIJ", 13));
    // 20 parts of 8 characters make 160, past the limit of 143 even before the drive is added.
    // Byte 143 is the first beyond that limit and must keep its fill.
    std::string deep;
    for (int i = 0; i < 20; ++i) {
        deep += "\\DIRNAME";
    }
    EXPECT_FALSE(rt::full_path(buffer, deep.c_str(), 143));
    EXPECT_EQ(static_cast<uint8_t>(buffer[143]), 0xCC);
}

TEST_F(FullPath, CurrentDirectoryPath)
{
    char buffer[144];
    ASSERT_TRUE(rt::current_directory_path(buffer, sizeof(buffer)));
    // Only the root ends in a separator; WORK below comes back without one.
    EXPECT_STREQ(buffer, "C:\\");
    sim::add_directory("C:\\WORK");
    machine().current_directory['C'] = "WORK";
    ASSERT_TRUE(rt::current_directory_path(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "C:\\WORK");
}

class WriteAccessTest : public SimulatedPc98 { };

// A missing file and a missing directory both answer Free, so Free does not promise that the file
// can be created. A read-only file is Taken, and an existing directory counts as Usable.
TEST_F(WriteAccessTest, Outcomes)
{
    sim::add_file("C:\\RW.BMP");
    sim::add_file("C:\\RO.BMP", {}, kAttributeReadOnly);
    sim::add_directory("C:\\DIR.BMP");
    EXPECT_EQ(rt::test_write_access("C:\\RW.BMP"), rt::write_access::Usable);
    EXPECT_EQ(rt::test_write_access("C:\\RO.BMP"), rt::write_access::Taken);
    EXPECT_EQ(rt::test_write_access("C:\\DIR.BMP"), rt::write_access::Usable);
    EXPECT_EQ(rt::test_write_access("C:\\NONE.BMP"), rt::write_access::Free);
    EXPECT_EQ(rt::test_write_access("C:\\NODIR\\X.BMP"), rt::write_access::Free);
    // The same file answered Usable above. An access error must not be mistaken for a free name,
    // so it gives Taken; it is set last because the checks above need the query to succeed.
    machine().attribute_error = dos_error::kAccessDenied;
    EXPECT_EQ(rt::test_write_access("C:\\RW.BMP"), rt::write_access::Taken);
}

}
