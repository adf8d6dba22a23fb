// The argument list the start-up code builds from the DOS command tail.
#include "runtime/startup/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A PSP:80h image: the length byte, then text (and whatever else it holds),
// 128 bytes as in the PSP.
std::vector<uint8_t> tail_area(uint8_t length, const std::string& text)
{
    std::vector<uint8_t> area(128, 'Z');
    area[0] = length;
    for (size_t i = 0; i < text.size() && i < 127; ++i) {
        area[1 + i] = static_cast<uint8_t>(text[i]);
    }
    return area;
}

std::vector<std::string> split(const std::vector<uint8_t>& area)
{
    rt::ArgumentList list;
    char name[] = "";
    int count = rt::split_command_tail(area.data(), &list, name);
    std::vector<std::string> out;
    EXPECT_EQ(list.arguments[0], name);
    for (int i = 1; i < count; ++i) {
        out.emplace_back(list.arguments[i]);
    }
    EXPECT_EQ(list.arguments[count], nullptr);
    return out;
}

using Words = std::vector<std::string>;

TEST(CommandTail, Splitting)
{
    struct Case {
        const char* what;
        uint8_t length;
        std::string text;
        Words words;
    } const cases[] = {
        { "empty", 0, "\r", {} },
        { "one", 5, " -now\r", { "-now" } },
        { "blanks and tabs", 14, " \t-now  a\tb  \r", { "-now", "a", "b" } },
        { "quotes are characters", 8, " \"a b\"\r", { "\"a", "b\"" } },
        { "the CR ends the text", 10, " ab\rcd\r", { "ab" } },
        { "the length ends it too", 3, " abcdef\r", { "ab" } },
        { "a NUL ends it", 8, std::string(" ab\0cd\r", 7), { "ab" } },
        { "only blanks", 4, "    \r", {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(tail_area(c.length, c.text)), c.words) << c.what;
    }
}

TEST(CommandTail, AtMost127BytesAndSixtyFourArguments)
{
    // A length byte beyond 127 reads 127 bytes: the last word is cut there
    // and the bytes after PSP:FFh are never read.
    std::vector<uint8_t> area = tail_area(255, " " + std::string(130, 'x'));
    Words words = split(area);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], std::string(126, 'x'));

    // 127 bytes hold at most 64 words: one letter each, a blank between.
    std::string text = "a";
    for (int i = 1; i < 64; ++i) {
        text += i == 63 ? " b" : " a";
    }
    ASSERT_EQ(text.size(), 127u);
    words = split(tail_area(127, text));
    ASSERT_EQ(words.size(), 64u);
    EXPECT_EQ(words.front(), "a");
    EXPECT_EQ(words.back(), "b");
}

// What the start-up hands program_main: argv after an empty program name,
// in a list of its own that the next split replaces.
TEST(CommandTail, StartupArguments)
{
    struct Case {
        const char* what;
        std::string text;
        Words words;
    } const cases[] = {
        { "none", "\r", {} },
        { "two", " -now  -rle\r", { "-now", "-rle" } },
        { "after a longer one", " a\r", { "a" } },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> area = tail_area(static_cast<uint8_t>(c.text.size() - 1), c.text);
        int count = -1;
        char** argv = rt::split_startup_arguments(area.data(), &count);
        ASSERT_EQ(count, static_cast<int>(c.words.size()) + 1) << c.what;
        EXPECT_STREQ(argv[0], "") << c.what;
        EXPECT_EQ(Words(argv + 1, argv + count), c.words) << c.what;
        EXPECT_EQ(argv[count], nullptr) << c.what;
    }
}

}
