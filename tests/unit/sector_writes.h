// What a real DOS would copy through its buffers for the simulated machine's
// file writes: a write that starts inside a sector of its file, or one that
// ends inside one (but the file's last, which nothing follows).
#pragma once

#include "platform/sim/machine.h"

#include <string>
#include <vector>

// The writes that would, each "offset+count", with first..end the writes
// looked at (end 0: all); "" when none.
inline std::string part_sector_writes(
    const std::vector<sim::Machine::FileWrite>& writes, size_t file_size, size_t first = 0, size_t end = 0)
{
    const uint32_t kSector = 512;
    std::string found;
    for (size_t i = first; i < (end == 0 ? writes.size() : end); ++i) {
        const sim::Machine::FileWrite& w = writes[i];
        uint32_t stop = w.offset + w.count;
        if (w.offset % kSector != 0 || (stop % kSector != 0 && stop != file_size)) {
            found += " write " + std::to_string(i + 1) + ": " + std::to_string(w.offset) + "+"
                + std::to_string(w.count);
        }
    }
    return found;
}
