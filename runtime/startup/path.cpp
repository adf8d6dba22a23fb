#include "runtime/startup/path.h"

#include "platform/startup/current_directory.h"
#include "runtime/startup/dbcs.h"
#include "runtime/string.h"

namespace rt {

namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Whether path starts with a drive, "X:": a colon after a lead byte is the
// second byte of a character.
bool has_drive(const char* path)
{
    return path[0] != 0 && !is_dbcs_lead(path[0]) && path[1] == ':';
}

// Whether the last character of text is a separator.
bool ends_in_separator(const char* text)
{
    bool separator = false;
    for (; *text != 0; text += dbcs_step(text)) {
        separator = is_separator(*text);
    }
    return separator;
}

// Copies count bytes of source into a part buffer of size bytes, cut to
// whole characters; answers true when it had to cut.
bool copy_part(char* destination, uint16_t size, const char* source, uint16_t count)
{
    uint16_t kept = dbcs_cut_length(source, count, static_cast<uint16_t>(size - 1));
    for (uint16_t i = 0; i < kept; ++i) {
        destination[i] = source[i];
    }
    destination[kept] = 0;
    return kept < count;
}

bool only_dots(const char* s, uint16_t count)
{
    if (count == 0 || count > 2) {
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (s[i] != '.') {
            return false;
        }
    }
    return true;
}

}

uint16_t split_path(const char* path, char* drive, char* directory, char* name, char* extension)
{
    drive[0] = 0;
    directory[0] = 0;
    name[0] = 0;
    extension[0] = 0;

    while (*path == ' ') {
        ++path;
    }
    // Whole characters only: the last of the first kMaxSplitInput bytes may
    // be the first half of one.
    uint16_t length = 0;
    while (path[length] != 0) {
        uint16_t step = dbcs_step(path + length);
        if (length + step > kMaxSplitInput) {
            break;
        }
        length = static_cast<uint16_t>(length + step);
    }

    // Byte by byte: no second byte of a character is '?' or '*', and a
    // malformed one must not hide a wildcard from DOS.
    uint16_t flags = 0;
    for (uint16_t i = 0; i < length; ++i) {
        if (path[i] == '?' || path[i] == '*') {
            flags |= kSplitWildcards;
        }
    }

    uint16_t start = 0;
    if (length >= 2 && has_drive(path)) {
        copy_part(drive, kDriveSize, path, 2);
        flags |= kSplitDrive;
        start = 2;
    }

    // The directory ends after the last separator.
    uint16_t name_start = start;
    for (uint16_t i = start; i < length; i = static_cast<uint16_t>(i + dbcs_step(path + i))) {
        if (is_separator(path[i])) {
            name_start = static_cast<uint16_t>(i + 1);
        }
    }
    if (only_dots(path + name_start, static_cast<uint16_t>(length - name_start))) {
        name_start = length;
    }
    if (name_start > start) {
        if (copy_part(directory, kDirectorySize, path + start, static_cast<uint16_t>(name_start - start))) {
            flags |= kSplitDirectoryCut;
        }
        flags |= kSplitDirectory;
    }

    uint16_t dot = length;
    for (uint16_t i = name_start; i < length; i = static_cast<uint16_t>(i + dbcs_step(path + i))) {
        if (path[i] == '.') {
            dot = i;
        }
    }
    if (dot > name_start) {
        if (copy_part(name, kNameSize, path + name_start, static_cast<uint16_t>(dot - name_start))) {
            flags |= kSplitNameCut;
        }
        flags |= kSplitName;
    }
    if (dot < length) {
        copy_part(extension, kExtensionSize, path + dot, static_cast<uint16_t>(length - dot));
        flags |= kSplitExtension;
    }
    return flags;
}

bool merge_path(char* path, uint16_t size, const char* drive, const char* directory, const char* name,
    const char* extension)
{
    path[0] = 0;
    bool fits = append_bounded(path, size, drive);
    fits = append_bounded(path, size, directory) && fits;
    if (directory[0] != 0 && !ends_in_separator(directory)) {
        fits = append_bounded(path, size, "\\") && fits;
    }
    fits = append_bounded(path, size, name) && fits;
    if (extension[0] != 0 && extension[0] != '.') {
        fits = append_bounded(path, size, ".") && fits;
    }
    fits = append_bounded(path, size, extension) && fits;
    return fits;
}

bool current_directory_path(char* buffer, uint16_t size)
{
    if (size < 4) {
        return false;
    }
    char directory[64];
    if (dos_current_directory(0, directory) != 0) {
        return false;
    }
    directory[63] = 0;
    buffer[0] = static_cast<char>('A' + dos_current_drive());
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = 0;
    return append_bounded(buffer, size, directory);
}

namespace {

// The path full_path builds: buffer holds used characters and room for
// limit - 1.
struct ResolvedPath {
    char* buffer;
    uint16_t used;
    uint16_t limit;

    // Appends one directory step, or goes up one for "..".
    bool step(const char* part, uint16_t count)
    {
        if (count == 0 || (count == 1 && part[0] == '.')) {
            return true;
        }
        if (count == 2 && part[0] == '.' && part[1] == '.') {
            if (used == 3) {
                return false; // above the root
            }
            // Back to the separator in front of the last step (or to the
            // root), found from the front: the byte before a step's end may
            // be the second byte of a character.
            uint16_t cut = 3;
            for (uint16_t i = 3; i < used; i = static_cast<uint16_t>(i + dbcs_step(buffer + i))) {
                if (buffer[i] == '\\') {
                    cut = i;
                }
            }
            used = cut;
            buffer[used] = 0;
            return true;
        }
        uint16_t needed = static_cast<uint16_t>(used + (used > 3 ? 1 : 0) + count);
        if (needed + 1 > limit) {
            return false;
        }
        if (used > 3) {
            buffer[used++] = '\\';
        }
        for (uint16_t i = 0; i < count; ++i) {
            buffer[used++] = part[i];
        }
        buffer[used] = 0;
        return true;
    }

    // Every step of text, separated by '\\' or '/', whole characters at a
    // time.
    bool walk(const char* text)
    {
        const char* part = text;
        for (const char* p = text;; p += dbcs_step(p)) {
            if (*p == 0 || is_separator(*p)) {
                if (!step(part, static_cast<uint16_t>(p - part))) {
                    return false;
                }
                if (*p == 0) {
                    return true;
                }
                part = p + 1;
            }
        }
    }
};

}

bool full_path(char* buffer, const char* path, uint16_t limit)
{
    if (limit < 4) {
        return false;
    }
    uint8_t drive_number; // 1 for A:
    if (has_drive(path)) {
        char letter = to_upper_ascii(path[0]);
        if (letter < 'A' || letter > 'Z') {
            return false;
        }
        drive_number = static_cast<uint8_t>(letter - 'A' + 1);
        path += 2;
    } else {
        drive_number = static_cast<uint8_t>(dos_current_drive() + 1);
    }

    buffer[0] = static_cast<char>('A' + drive_number - 1);
    buffer[1] = ':';
    buffer[2] = '\\';
    buffer[3] = 0;

    ResolvedPath resolved = { buffer, 3, limit }; // the root is "X:\"

    if (!is_separator(path[0])) {
        char current[64];
        if (dos_current_directory(drive_number, current) != 0) {
            return false;
        }
        current[63] = 0;
        if (!resolved.walk(current)) {
            return false;
        }
    }
    return resolved.walk(path);
}

}
