// DOS file names: split and merge, full-path resolution, the current
// directory.
#pragma once

#include <stdint.h>

namespace rt {

// Buffer sizes of the four parts, terminator included.
const uint16_t kDriveSize = 3; // "C:"
const uint16_t kDirectorySize = 66; // 65 characters
const uint16_t kNameSize = 9; // 8 characters
const uint16_t kExtensionSize = 5; // ".BMP"
// At most this many characters of a path are looked at.
const uint16_t kMaxSplitInput = 80;

// Bits of the answer of split_path.
const uint16_t kSplitExtension = 0x02;
const uint16_t kSplitName = 0x04;
const uint16_t kSplitDirectory = 0x08;
const uint16_t kSplitDrive = 0x10;
const uint16_t kSplitWildcards = 0x01;
// A part was longer than its buffer and was cut.
const uint16_t kSplitDirectoryCut = 0x100;
const uint16_t kSplitNameCut = 0x200;

// Splits path into drive ("X:"), directory (up to and including the last
// '\' or '/'), name and extension (from the last dot of the last part, dot
// included). Skips leading blanks and takes at most kMaxSplitInput
// characters; cuts each part to its buffer. A last part of only dots ("."
// or "..") belongs to the directory. Answers the kSplit bits of the parts
// found.
uint16_t split_path(const char* path, char* drive, char* directory, char* name, char* extension);

// Merges the parts into path (size bytes, terminator included): the drive,
// the directory followed by '\' unless empty or ending in '\' or '/', the
// name, and the extension with a leading '.' added where missing. Answers
// false, with path cut, when the result does not fit.
bool merge_path(char* path, uint16_t size, const char* drive, const char* directory, const char* name,
    const char* extension);

// The current drive and directory as "X:\DIR\SUB" ("X:\" at the root) into
// buffer. Answers false when DOS cannot tell it or it does not fit.
bool current_directory_path(char* buffer, uint16_t size);

// Resolves path against the current drive and directories into an absolute
// "X:\A\B" of at most limit - 1 characters. "." steps are dropped, ".."
// steps remove a level. Fails (false) when the result would not fit, when
// ".." would lead above the root, or when the path needs the current
// directory of a drive that DOS cannot tell (no such drive).
bool full_path(char* buffer, const char* path, uint16_t limit);

}
