// The simulated PC-98's side of platform/startup/resident_parts.h: the
// program's image is a host array, its parts at made-up places in it.
#include "platform/startup/resident_parts.h"

#include "platform/sim/machine.h"

namespace sim {

uint8_t* program_image()
{
    alignas(16) static uint8_t image[0x10000];
    return image;
}

}

uint8_t* memory_after_parts(resident_parts::Last last)
{
    return sim::program_image() + sim::kPartEnds[last];
}

bool keep_program_memory(const void* start, uint16_t bytes)
{
    sim::Machine& m = sim::machine();
    size_t end = static_cast<size_t>(static_cast<const uint8_t*>(start) - sim::program_image()) + bytes;
    size_t paragraphs = (end + 15) / 16;
    if (end > 0x10000 || paragraphs > m.program_block_limit) {
        m.console += "Not enough memory.\r\n";
        return false;
    }
    m.program_kept_paragraphs = static_cast<uint16_t>(paragraphs);
    return true;
}
