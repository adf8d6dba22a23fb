#include "pictake/line_tables.h"

// First the spreads of the 16 nibbles (4 bytes each, byte j = bit 3 - j of
// the nibble) for each table, one set of 16 a table in the colours' room:
// times 1, 2, 4, and 8 plus the first graphics entry (10h) in every byte,
// then the keep table's, FFh where the bit is clear. For eight colours the
// red and green sets then take the fourth plane's bit wherever their own is
// set (2 and 4 become 10 and 12), and the fourth set blue's bit beside its
// own. Then each table's entry v is the set's spread of v's high nibble
// followed by that of its low one, the five tables one after the other.
// Words throughout: the 16-bit processors store them a word at a time, and
// the bytes of a word never carry into each other.
void build_line_tables(BandLineTables& tables, bool eight_colours)
{
    const uint16_t kSetWords = 32;
    uint16_t* sets = reinterpret_cast<uint16_t*>(tables.colours);
    for (uint16_t i = 0; i < kSetWords; ++i) {
        // Word i holds pixels 2 (i & 1) and 2 (i & 1) + 1 of nibble i / 2.
        uint16_t n = static_cast<uint16_t>((i >> 1) << (2 * (i & 1)));
        uint16_t word = static_cast<uint16_t>(((n >> 3) | (n >> 2) << 8) & 0x0101);
        uint16_t* at = sets + i;
        at[0] = word;
        at[kSetWords] = static_cast<uint16_t>(word << 1);
        at[2 * kSetWords] = static_cast<uint16_t>(word << 2);
        at[3 * kSetWords] = static_cast<uint16_t>((word << 3) + 0x1010);
        at[4 * kSetWords] = static_cast<uint16_t>(~(word * 0xFF));
        if (eight_colours) {
            at[kSetWords] = static_cast<uint16_t>(at[kSetWords] * 5);
            at[2 * kSetWords] = static_cast<uint16_t>(at[2 * kSetWords] * 3);
            at[3 * kSetWords] = static_cast<uint16_t>(at[3 * kSetWords] | word);
        }
    }
    // Four entries a turn, the high nibble's spread in registers: this
    // loop's instructions count in every first capture of a colour mode.
    uint16_t* out = &tables.plane[0][0][0];
    for (uint16_t h = 0; h < 5 * kSetWords; h = static_cast<uint16_t>(h + 2)) {
        uint16_t high_first = sets[h];
        uint16_t high_second = sets[h + 1];
        const uint16_t* low = sets + (h & ~(kSetWords - 1));
        for (uint16_t n = 4; n != 0; --n, low += 8, out += 16) {
            out[0] = high_first;
            out[1] = high_second;
            out[2] = low[0];
            out[3] = low[1];
            out[4] = high_first;
            out[5] = high_second;
            out[6] = low[2];
            out[7] = low[3];
            out[8] = high_first;
            out[9] = high_second;
            out[10] = low[4];
            out[11] = low[5];
            out[12] = high_first;
            out[13] = high_second;
            out[14] = low[6];
            out[15] = low[7];
        }
    }
}
