#include "runtime/dbcs.h"

#include "platform/dos_info.h"
#include "platform/memory.h"

namespace rt {

namespace {

// One bit a byte for 80h to FFh.
uint8_t lead_bits[16];

// A table that no DOS closes with 0, 0 is read no further than this.
const uint16_t kMaxRanges = 8;

void mark_range(uint8_t first, uint8_t last)
{
    for (uint16_t b = first < 0x80 ? 0x80 : first; b <= last; ++b) {
        lead_bits[(b - 0x80) >> 3] = static_cast<uint8_t>(lead_bits[(b - 0x80) >> 3] | (1u << (b & 7)));
    }
}

}

void load_dbcs_ranges()
{
    for (uint16_t i = 0; i < sizeof(lead_bits); ++i) {
        lead_bits[i] = 0;
    }
    FarPtr table = dos_dbcs_table();
    bool any = false;
    for (uint16_t i = 0; i < kMaxRanges; ++i) {
        uint8_t first = far_read8(far_add(table, static_cast<uint16_t>(i * 2)));
        uint8_t last = far_read8(far_add(table, static_cast<uint16_t>(i * 2 + 1)));
        if (first == 0 && last == 0) {
            break;
        }
        mark_range(first, last);
        any = true;
    }
    if (!any) {
        mark_range(0x81, 0x9F);
        mark_range(0xE0, 0xFC);
    }
}

bool is_dbcs_lead(char c)
{
    uint8_t b = static_cast<uint8_t>(c);
    return b >= 0x80 && (lead_bits[(b - 0x80) >> 3] & (1u << (b & 7))) != 0;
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
