#include "pictake/palette.h"

#include "pictake/graphics.h"
#include "platform/memblocks.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/ports.h"

const char resident_palette_signature[kResidentSignatureSize]
    = { 'p', 'a', 'l', '9', '8', ' ', 'g', 'r', 'b', 0 };

namespace {

const uint8_t kNoHardware = 0xFF;

// A DOS memory control block, one paragraph before the block it heads: the
// kind byte ('M', or 'Z' for the last), the owner's PSP at offset 1, the
// block's size in paragraphs at offset 3. The first one's segment is the
// word before the list of lists.
const uint16_t kMcbKindOffset = 0;
const uint16_t kMcbParagraphsOffset = 3;
const uint8_t kMcbNotLast = 'M';
const uint8_t kMcbLast = 'Z';
// A real chain has a few dozen blocks; a broken one (overwritten by a
// program) may loop. The walk gives up after this many, or at a block that
// is neither 'M' nor 'Z', or one that does not lie above the one before.
const uint16_t kMaxMemoryBlocks = 4096;
const uint16_t kFirstMcbBeforeList = 2;
const uint16_t kColourCount = 16;

// Offsets of blue, green and red inside a colour table entry.
const uint16_t kBlue = 0;
const uint16_t kGreen = 1;
const uint16_t kRed = 2;
// A resident palette's triplet is green, red, blue.
const uint8_t kTripletOrder[3] = { kGreen, kRed, kBlue };

// Colour 0's entry; colour i's lies i entries on (graphics_index_table has
// no gaps).
uint8_t* first_entry(uint8_t* colour_table)
{
    return colour_table + kFirstGraphicsEntry * 4;
}

uint8_t intensity(uint16_t port)
{
    // The low four bits count, moved to the high half of the byte.
    return static_cast<uint8_t>(port_in8(port) << 4);
}

uint8_t scaled(uint8_t component, uint8_t tone)
{
    // As the 16-bit original computes it: the product keeps its low 16 bits
    // and is read as signed, so a tone above 100 can wrap (15 at tone 140
    // gives a negative product and C1h); the division truncates toward zero.
    int16_t product = static_cast<int16_t>(static_cast<uint16_t>(component * 16u * tone));
    int16_t quotient = static_cast<int16_t>(product / 100);
    return static_cast<uint8_t>(quotient);
}

bool has_signature(FarPtr data)
{
    for (uint16_t i = 0; i < kResidentSignatureSize; ++i) {
        if (far_read8(far_add(data, i)) != static_cast<uint8_t>(resident_palette_signature[i])) {
            return false;
        }
    }
    return true;
}

}

bool analog_palette_present(bool fourth_plane)
{
    return fourth_plane && port_in8(pc98::kPaletteNumberPort) != kNoHardware;
}

void load_analog_palette(uint8_t* colour_table)
{
    uint8_t* entry = first_entry(colour_table);
    for (uint16_t colour = 0; colour < kColourCount; ++colour, entry += 4) {
        port_out8(pc98::kPaletteNumberPort, static_cast<uint8_t>(colour));
        entry[kGreen] = intensity(pc98::kPaletteGreenPort);
        entry[kRed] = intensity(pc98::kPaletteRedPort);
        entry[kBlue] = intensity(pc98::kPaletteBluePort);
    }
}

uint16_t first_memory_block()
{
    FarPtr list = dos_list_of_lists();
    return far_read16(FarPtr::at(list.segment, static_cast<uint16_t>(list.offset - kFirstMcbBeforeList)));
}

uint16_t next_memory_block(uint16_t segment)
{
    if (far_read8(FarPtr::at(segment, kMcbKindOffset)) != kMcbNotLast) {
        return 0;
    }
    return static_cast<uint16_t>(segment + far_read16(FarPtr::at(segment, kMcbParagraphsOffset)) + 1);
}

FarPtr find_resident_palette_block()
{
    uint16_t segment = first_memory_block();
    for (uint16_t walked = 0; walked < kMaxMemoryBlocks; ++walked) {
        uint8_t kind = far_read8(FarPtr::at(segment, kMcbKindOffset));
        if (kind != kMcbNotLast && kind != kMcbLast) {
            break;
        }
        // The last block of the chain is compared too.
        FarPtr data = FarPtr::at(static_cast<uint16_t>(segment + 1), 0);
        if (has_signature(data)) {
            return data;
        }
        uint16_t next = next_memory_block(segment);
        if (next <= segment) {
            break;
        }
        segment = next;
    }
    // The end of the chain, or a broken one: the colours stay as the
    // hardware palette (or the fixed table) left them.
    return FarPtr::at(0, 0);
}

void apply_resident_palette(uint8_t* colour_table)
{
    FarPtr block = find_resident_palette_block();
    if (far_is_null(block)) {
        return;
    }
    uint8_t tone = far_read8(far_add(block, kResidentToneOffset));
    // The 16 triplets in one copy: read a byte at a time they cost more
    // code than this stack space.
    uint8_t levels[kColourCount * 3];
    far_to_near(levels, far_add(block, kResidentTripletsOffset), sizeof(levels));
    const uint8_t* level = levels;
    uint8_t* entry = first_entry(colour_table);
    for (uint16_t colour = 0; colour < kColourCount; ++colour, entry += 4) {
        for (uint16_t i = 0; i < 3; ++i) {
            entry[kTripletOrder[i]] = scaled(*level++, tone);
        }
    }
}
