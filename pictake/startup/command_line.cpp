#include "pictake/startup/command_line.h"

#include "common/startup/machine.h"
#include "pictake/console_text.h"
#include "pictake/settings.h"
#include "pictake/startup/usage.h"
#include "runtime/startup/dbcs.h"
#include "runtime/startup/keyword.h"
#include "runtime/startup/path.h"
#include "runtime/startup/string.h"
#include "runtime/startup/strtol.h"
#include "runtime/string.h"

const char kMessageNotNecPc[] = "Current environment is not NEC PC. Aborted.\n";
const char kMessageBadInterrupt[] = "割り込み番号の指定が不正です。(5..FF)\n";
const char kMessageBadHotkey[] = "ホットキーの指定が不正です。\n";
const char kMessageNoHotkey[] = "ホットキーのキーコードが指定されていません。\n";
const char kMessageBadPlane[] = "読み込みプレーンの指定が無効です。(0..3)\n";
const char kMessageBadBaseName[] = "出力ファイル名が不正です\n";
const char kMessageRleWithPng[] = "-rleと-pngは同時に指定できません。\n";

namespace {

const HotkeyList kDefaultHotkeys = { { 0x74, 0x0A, kHotkeyEnd, 0, 0, 0, 0, 0 } };

// The scratch buffer of the full-path check and the directory part of the
// split: one buffer, as both are needed one after the other.
const uint16_t kDirectoryBufferSize = 144;
const uint16_t kFullPathLimit = 143;

void set_defaults(CaptureSettings& settings)
{
    settings.resident = true;
    rt::strcpy(settings.base_name, "IMAGE_");
    settings.hotkeys = kDefaultHotkeys;
    settings.interrupt_number = 0x28;
    settings.text_layer = true;
    settings.graphics_layer = true;
    settings.resident_palette = true;
    settings.read_plane = -1;
    settings.rle = false;
    settings.png = false;
    settings.game = false;
}

// Prints a message and the usage text; answers the status of an error.
int16_t refuse(const char* message)
{
    if (message != 0) {
        put_console_text(message);
    }
    print_usage();
    return -1;
}

namespace option {
enum Result { Accepted, Refused };
}

option::Result read_interrupt(CaptureSettings& settings, const char* value)
{
    int32_t number = rt::strtol(value, 0, 16);
    if (number != 3 && (number < 5 || number > 0xFF)) {
        refuse(kMessageBadInterrupt);
        return option::Refused;
    }
    settings.interrupt_number = static_cast<uint16_t>(number);
    return option::Accepted;
}

option::Result read_hotkeys(CaptureSettings& settings, const char* value)
{
    HotkeyList list = { { kHotkeyEnd, 0, 0, 0, 0, 0, 0, 0 } };
    uint16_t count = 0;
    // Pairs of digits, high digit first; a lone last character is ignored.
    while (value[0] != 0 && value[1] != 0) {
        int16_t high = hex_digit_value(value[0]);
        int16_t low = hex_digit_value(value[1]);
        // More than seven codes do not fit the list with its terminator.
        if (high < 0 || low < 0 || high > 7 || count == kMaxHotkeys) {
            refuse(kMessageBadHotkey);
            return option::Refused;
        }
        list.codes[count++] = static_cast<uint8_t>(high * 16 + low);
        value += 2;
    }
    if (count == 0) {
        refuse(kMessageNoHotkey);
        return option::Refused;
    }
    list.codes[count] = kHotkeyEnd;
    settings.hotkeys = list;
    return option::Accepted;
}

option::Result read_plane(CaptureSettings& settings, const char* value)
{
    int32_t plane = rt::strtol(value, 0, 16);
    if (plane < 0 || plane > 3) {
        refuse(kMessageBadPlane);
        return option::Refused;
    }
    settings.read_plane = static_cast<int16_t>(plane);
    return option::Accepted;
}

// Matches the option word against the keywords in their order.
option::Result read_option(CaptureSettings& settings, const char* word)
{
    if (rt::equal_ignoring_case(word, "now")) {
        settings.resident = false;
        return option::Accepted;
    }
    if (rt::starts_with_ignoring_case(word, "int")) {
        return read_interrupt(settings, word + 3);
    }
    if (rt::starts_with_ignoring_case(word, "key")) {
        return read_hotkeys(settings, word + 3);
    }
    if (rt::equal_ignoring_case(word, "notext")) {
        settings.text_layer = false;
        return option::Accepted;
    }
    if (rt::equal_ignoring_case(word, "nograph")) {
        settings.graphics_layer = false;
        return option::Accepted;
    }
    if (rt::equal_ignoring_case(word, "norpal")) {
        settings.resident_palette = false;
        return option::Accepted;
    }
    if (rt::starts_with_ignoring_case(word, "plane=")) {
        return read_plane(settings, word + 6);
    }
    if (rt::equal_ignoring_case(word, "rle")) {
        settings.rle = true;
        return option::Accepted;
    }
    if (rt::equal_ignoring_case(word, "png")) {
        settings.png = true;
        return option::Accepted;
    }
    if (rt::equal_ignoring_case(word, "game")) {
        settings.game = true;
        return option::Accepted;
    }
    refuse(0);
    return option::Refused;
}

// Reduces the base name to drive, directory and at most six name characters,
// ties a bare name to the current directory, and merges it again without the
// extension. Answers false when a directory longer than DOS allows was given:
// cut, it would name another directory.
bool qualify_base_name(CaptureSettings& settings, char* directory_buffer)
{
    char drive[rt::kDriveSize];
    char name[rt::kNameSize];
    char extension[rt::kExtensionSize];
    uint16_t parts = rt::split_path(settings.base_name, drive, directory_buffer, name, extension);
    if ((parts & rt::kSplitDirectoryCut) != 0) {
        return false;
    }
    // Six bytes, but never half a character: with a lead byte in the sixth
    // place the name keeps five.
    name[rt::dbcs_cut_length(name, rt::strlen(name), 6)] = 0;
    if ((parts & (rt::kSplitDrive | rt::kSplitDirectory)) == 0) {
        if (!rt::current_directory_path(directory_buffer, kDirectoryBufferSize)) {
            return false;
        }
        drive[0] = directory_buffer[0];
        drive[1] = directory_buffer[1];
        drive[2] = 0;
        // The directory is the rest, from its backslash on.
        uint16_t i = 0;
        for (; directory_buffer[i + 2] != 0; ++i) {
            directory_buffer[i] = directory_buffer[i + 2];
        }
        directory_buffer[i] = 0;
    }
    return rt::merge_path(settings.base_name, kBaseNameSize, drive, directory_buffer, name, "");
}

bool base_name_acceptable(const CaptureSettings& settings, char* scratch)
{
    if (!rt::full_path(scratch, settings.base_name, kFullPathLimit)) {
        return false;
    }
    return rt::strchr(settings.base_name, '?') == 0 && rt::strchr(settings.base_name, '*') == 0;
}

}

int16_t hex_digit_value(int16_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    char upper = rt::to_upper_ascii(static_cast<char>(c));
    for (int16_t i = 0; i < 16; ++i) {
        if (digits[i] == upper) {
            return i;
        }
    }
    return -1;
}

int16_t read_command_line(int argc, char** argv, CaptureSettings& settings)
{
    set_defaults(settings);
    if (identify_machine() != machine_kind::NecPc) {
        return refuse(kMessageNotNecPc);
    }
    // Names and paths step over double-byte characters from here on.
    rt::load_dbcs_ranges();

    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '-' || argument[0] == '/') {
            if (read_option(settings, argument + 1) == option::Refused) {
                return -1;
            }
            continue;
        }
        // The base-name buffer holds 79 characters; a longer name is refused
        // rather than cut into another name.
        if (!rt::copy_bounded(settings.base_name, kBaseNameSize, argument)) {
            return refuse(kMessageBadBaseName);
        }
    }

    // A BI_RLE8 BMP or a PNG: the pair names two kinds of file for one
    // picture, and is refused rather than one of them quietly dropped.
    if (settings.rle && settings.png) {
        return refuse(kMessageRleWithPng);
    }

    char directory_buffer[kDirectoryBufferSize];
    if (!qualify_base_name(settings, directory_buffer) || !base_name_acceptable(settings, directory_buffer)) {
        return refuse(kMessageBadBaseName);
    }
    return 0;
}
