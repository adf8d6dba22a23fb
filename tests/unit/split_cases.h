// rt::split_path against a table of cases, as the run-time's tests and the
// Shift-JIS ones both check it.
#pragma once

#include "hex_text.h"
#include "runtime/startup/path.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

struct SplitCase {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
    uint16_t flags;
};

template <std::size_t N> void expect_splits(const SplitCase (&cases)[N])
{
    using namespace rt;
    for (const SplitCase& c : cases) {
        char drive[kDriveSize], directory[kDirectorySize], name[kNameSize], extension[kExtensionSize];
        uint16_t flags = split_path(c.path, drive, directory, name, extension);
        const std::string where = std::string(c.path) + " (" + hex(c.path) + ")";
        EXPECT_EQ(hex(drive), hex(c.drive)) << where;
        EXPECT_EQ(hex(directory), hex(c.directory)) << where;
        EXPECT_EQ(hex(name), hex(c.name)) << where;
        EXPECT_EQ(hex(extension), hex(c.extension)) << where;
        EXPECT_EQ(flags, c.flags) << where;
    }
}
