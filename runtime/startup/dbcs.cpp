#include "runtime/startup/dbcs.h"

#include "platform/memory.h"
#include "platform/startup/dos_info.h"

namespace rt {

namespace {

// Pairs of first and last lead byte as DOS gives them, closed by 0, 0: a
// table that no DOS closes within its first eight pairs is closed after them.
const uint16_t kMaxRanges = 8;
uint8_t lead_ranges[kMaxRanges * 2 + 2];

const uint8_t kPc98Ranges[] = { 0x81, 0x9F, 0xE0, 0xFC, 0x00, 0x00 };

}

void load_dbcs_ranges()
{
    // Normalised, so that the bytes read never run past the segment's end.
    FarPtr table = dos_dbcs_table();
    table = FarPtr::at(static_cast<uint16_t>(table.segment + (table.offset >> 4)), table.offset & 0x0F);
    far_to_near(lead_ranges, table, kMaxRanges * 2);
    lead_ranges[kMaxRanges * 2] = 0;
    lead_ranges[kMaxRanges * 2 + 1] = 0;
    if (lead_ranges[0] == 0 && lead_ranges[1] == 0) {
        for (uint16_t i = 0; i < sizeof(kPc98Ranges); ++i) {
            lead_ranges[i] = kPc98Ranges[i];
        }
    }
}

bool is_dbcs_lead(char c)
{
    uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) {
        return false;
    }
    for (const uint8_t* range = lead_ranges; range[0] != 0 || range[1] != 0; range += 2) {
        if (b >= range[0] && b <= range[1]) {
            return true;
        }
    }
    return false;
}

uint16_t dbcs_step(const char* text)
{
    return is_dbcs_lead(text[0]) && text[1] != 0 ? 2 : 1;
}

uint16_t dbcs_cut_length(const char* text, uint16_t count, uint16_t limit)
{
    uint16_t length = 0;
    while (length < count) {
        uint16_t size = is_dbcs_lead(text[length]) ? 2 : 1;
        if (length + size > count || length + size > limit) {
            break;
        }
        length = static_cast<uint16_t>(length + size);
    }
    return length;
}

}
