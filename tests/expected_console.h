// What PICTAKE must print on the console, typed here again apart from the
// program's own copies, for the unit tests and the fuzz target to compare.
// The usage text is in tests/expected_usage.txt, which the end-to-end tests
// read as well: EXPECTED_USAGE_FILE names it (the builds define it).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <string>

inline const char kNotNecPc[] = "Current environment is not NEC PC. Aborted.\n";
inline const char kBadInterrupt[] = "割り込み番号の指定が不正です。(5..FF)\n";
inline const char kBadHotkey[] = "ホットキーの指定が不正です。\n";
inline const char kNoHotkey[] = "ホットキーのキーコードが指定されていません。\n";
inline const char kBadPlane[] = "読み込みプレーンの指定が無効です。(0..3)\n";
inline const char kBadBaseName[] = "出力ファイル名が不正です\n";
inline const char kRleWithPng[] = "-rleと-pngは同時に指定できません。\n";

// What INT 29h receives for a text: a CR in front of every LF.
inline std::string on_console(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// UTF-8 text in the encoding of this build's literals, which are the
// program's: Shift-JIS where g++ converts them (-fexec-charset=CP932, as the
// DOS build has them), UTF-8 where the compiler keeps them (the fuzz
// target's clang). Ends the run when the file cannot be read or converted.
inline std::string in_literal_encoding(const std::string& text)
{
    const bool literals_are_utf8 = sizeof("あ") == 4; // 3 bytes in UTF-8, 2 in Shift-JIS
    if (literals_are_utf8) {
        return text;
    }
    iconv_t to_cp932 = iconv_open("CP932", "UTF-8");
    std::string out(text.size(), '\0'); // Shift-JIS is never longer than UTF-8
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* at = &out[0];
    size_t out_left = out.size();
    if (to_cp932 == reinterpret_cast<iconv_t>(-1)
        || iconv(to_cp932, &in, &in_left, &at, &out_left) == static_cast<size_t>(-1)) {
        std::fprintf(stderr, "expected_console.h: the usage text does not convert to CP932\n");
        std::abort();
    }
    iconv_close(to_cp932);
    out.resize(out.size() - out_left);
    return out;
}

// The whole usage text as the console receives it.
inline const std::string& usage_on_console()
{
    static const std::string text = [] {
        std::ifstream file(EXPECTED_USAGE_FILE, std::ios::binary);
        std::string utf8((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (utf8.empty()) {
            std::fprintf(stderr, "expected_console.h: cannot read %s\n", EXPECTED_USAGE_FILE);
            std::abort();
        }
        return on_console(in_literal_encoding(utf8));
    }();
    return text;
}
