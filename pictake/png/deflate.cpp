#include "pictake/png/deflate.h"

#include "pictake/png/checksum.h"
#include "pictake/png/match_length.h"
#include "pictake/png/palette_map.h"
#include "pictake/png/png_scratch.h"

namespace {

// The literal slots in use (png_scratch.h), the slot of the block's end
// and of the first length: after the coded literals.
inline uint16_t slots_used()
{
    return static_cast<uint16_t>(png_scratch.coded_literals + kLengthSlots);
}
inline uint16_t end_of_block()
{
    return png_scratch.coded_literals;
}
const uint16_t kWidth = pc98::kScreenWidth;
// The distances of the lines above, in the stream: a line is its filter
// byte and its pixels.
COMPILE_ASSERT(kLineDistance == kWidth + 1, the_line_distance_is_a_line_and_its_filter_byte);

const uint16_t kMaxCodeBits = 15;
const uint16_t kMaxCodeLengthBits = 7;
const uint16_t kCodeLengthSymbols = 19;
// The order in which a block's header gives the code length code's lengths.
const uint8_t kCodeLengthOrder[kCodeLengthSymbols]
    = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
// The code length code's repeats: the previous length 3 to 6 times, zero 3
// to 10 times, zero 11 to 138 times.
const uint16_t kRepeatPrevious = 16;
const uint16_t kRepeatZero = 17;
const uint16_t kRepeatZeroLong = 18;

// The block headers' first three bits: final or not, then the type.
const uint16_t kFixedBlock = 1 << 1;
const uint16_t kDynamicBlock = 2 << 1;
const uint16_t kFinalBlock = 1;

inline void emit(uint8_t byte)
{
    PngScratch& s = png_scratch;
    s.chunk[kChunkHeadSize + s.chunk_count] = byte;
    ++s.chunk_count;
}

// Up to 8 bits: with at most 7 waiting they fit the 16-bit buffer.
inline void put_few(uint16_t value, uint16_t count)
{
    PngScratch& s = png_scratch;
    s.bit_buffer = static_cast<uint16_t>(s.bit_buffer | (value << s.bit_count));
    s.bit_count = static_cast<uint16_t>(s.bit_count + count);
    if (s.bit_count >= 8) {
        emit(static_cast<uint8_t>(s.bit_buffer));
        s.bit_buffer = static_cast<uint16_t>(s.bit_buffer >> 8);
        s.bit_count = static_cast<uint16_t>(s.bit_count - 8);
    }
}

// Up to 16 bits, lowest first.
void put_bits(uint16_t value, uint16_t count)
{
    if (count > 8) {
        put_few(value & 0xFF, 8);
        value = static_cast<uint16_t>(value >> 8);
        count = static_cast<uint16_t>(count - 8);
    }
    put_few(value, count);
}

// After each symbol but a line's filter byte (a match follows it first):
// what passes the chunk's room stays within its overflow (png_scratch.h).
inline bool room(PictureJob& job)
{
    return png_scratch.chunk_count < kIdatRoom || put_full_idat(job);
}

inline void send_literal(uint16_t symbol)
{
    PngScratch& s = png_scratch;
    put_bits(s.literal_codes[symbol], s.literal_lengths[symbol]);
    ++s.literal_counts[symbol];
}

// floor(log2(v)), v from 1 to 65,535, in four tests: a length's or a
// distance's count of extra bits follows from it, where a loop took a step
// a bit.
uint16_t log2_floor(uint16_t v)
{
    uint16_t bits = 0;
    if (v >= 256) {
        v = static_cast<uint16_t>(v >> 8);
        bits = 8;
    }
    if (v >= 16) {
        v = static_cast<uint16_t>(v >> 4);
        bits = static_cast<uint16_t>(bits + 4);
    }
    if (v >= 4) {
        v = static_cast<uint16_t>(v >> 2);
        bits = static_cast<uint16_t>(bits + 2);
    }
    return v >= 2 ? static_cast<uint16_t>(bits + 1) : bits;
}

// length 3 to 258, distance 1 to 32,768 (slots, not symbols, below).
void send_match(uint16_t length, uint16_t distance)
{
    PngScratch& s = png_scratch;
    uint16_t v = static_cast<uint16_t>(length - kMinMatch);
    uint16_t extra = 0;
    uint16_t symbol;
    if (length == kMaxMatch) {
        symbol = kLengthSlots - 1;
    } else if (v < 8) {
        symbol = static_cast<uint16_t>(1 + v);
    } else {
        // extra bits: log2(v) - 2; four symbols for each count of them.
        extra = static_cast<uint16_t>(log2_floor(v) - 2);
        symbol = static_cast<uint16_t>(1 + 8 + 4 * (extra - 1) + (v >> extra) - 4);
    }
    send_literal(static_cast<uint16_t>(end_of_block() + symbol));
    if (extra != 0) {
        put_bits(static_cast<uint16_t>(v & ((1u << extra) - 1)), extra);
    }
    v = static_cast<uint16_t>(distance - 1);
    extra = 0;
    if (v < 4) {
        symbol = v;
    } else {
        // extra bits: log2(v) - 1; two symbols for each count of them.
        extra = static_cast<uint16_t>(log2_floor(v) - 1);
        symbol = static_cast<uint16_t>(2 * extra + 2 + ((v >> extra) & 1));
    }
    put_bits(s.distance_codes[symbol], s.distance_lengths[symbol]);
    ++s.distance_counts[symbol];
    if (extra != 0) {
        put_bits(static_cast<uint16_t>(v & ((1u << extra) - 1)), extra);
    }
}

uint16_t reversed(uint16_t code, uint16_t bits)
{
    uint16_t r = 0;
    for (uint16_t i = 0; i < bits; ++i) {
        r = static_cast<uint16_t>((r << 1) | (code & 1));
        code = static_cast<uint16_t>(code >> 1);
    }
    return r;
}

// The canonical codes of lengths (0: no code), bits reversed.
void assign_codes(const uint8_t* lengths, uint16_t* codes, uint16_t n)
{
    // The count of codes of each length, then in place the first code of
    // each length.
    uint16_t next[kMaxCodeBits + 1];
    for (uint16_t b = 0; b <= kMaxCodeBits; ++b) {
        next[b] = 0;
    }
    for (uint16_t i = 0; i < n; ++i) {
        ++next[lengths[i]];
    }
    uint16_t code = 0;
    uint16_t previous = 0;
    for (uint16_t b = 1; b <= kMaxCodeBits; ++b) {
        code = static_cast<uint16_t>((code + previous) << 1);
        previous = next[b];
        next[b] = code;
    }
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t bits = lengths[i];
        if (bits != 0) {
            codes[i] = reversed(next[bits], bits);
            ++next[bits];
        }
    }
}

// The lengths of a Huffman code for the weights (counts, or 1 where floor
// and the count is 0; a symbol of weight 0 gets no code), none longer than
// limit, the code complete (every decoder accepts it): at least two symbols
// get one. work: two arrays of n, the symbols by weight and their weights
// (then lengths). The weights and every sum of them fit 16 bits: the counts
// are halved at each block's end, so none passes twice a block's symbols.
COMPILE_ASSERT(
    2ul * kBlockLines * (pc98::kScreenWidth + 1) + kLiteralSlots < 65536ul, the_weights_fit_16_bits);
COMPILE_ASSERT(2ul * kRgbBlockLines * (3ul * pc98::kScreenWidth + 1) + kLiteralSlots < 65536ul,
    the_24_bit_pictures_weights_fit_16_bits);
struct BuildWork {
    uint16_t symbols[kLiteralSlots + 2];
    uint16_t weights[kLiteralSlots];
};

void build_lengths(
    const uint16_t* counts, uint16_t n, bool floor, uint16_t limit, uint8_t* lengths, BuildWork& work)
{
    uint16_t* symbols = work.symbols;
    uint16_t* w = work.weights;
    uint16_t m = 0;
    for (uint16_t i = 0; i < n; ++i) {
        lengths[i] = 0;
        uint16_t weight = counts[i] != 0 ? counts[i] : floor ? 1 : 0;
        if (weight == 0) {
            continue;
        }
        // Insertion by weight, lightest first.
        uint16_t j = m;
        while (j > 0 && w[j - 1] > weight) {
            w[j] = w[j - 1];
            symbols[j] = symbols[j - 1];
            --j;
        }
        w[j] = weight;
        symbols[j] = i;
        ++m;
    }
    // A code of one symbol is incomplete: a second of the lightest weight
    // (never sent) joins it.
    for (uint16_t i = 0; m < 2; ++i) {
        if (m == 0 || symbols[0] != i) {
            for (uint16_t j = m; j > 0; --j) {
                w[j] = w[j - 1];
                symbols[j] = symbols[j - 1];
            }
            w[0] = 1;
            symbols[0] = i;
            ++m;
        }
    }
    // The minimum-redundancy lengths in place (Moffat and Katajainen): the
    // tree's inner nodes over the weights, their depths, then the leaves'.
    w[0] = static_cast<uint16_t>(w[0] + w[1]);
    uint16_t root = 0;
    uint16_t leaf = 2;
    for (uint16_t next = 1; next < m - 1; ++next) {
        if (leaf >= m || w[root] < w[leaf]) {
            w[next] = w[root];
            w[root++] = next;
        } else {
            w[next] = w[leaf++];
        }
        if (leaf >= m || (root < next && w[root] < w[leaf])) {
            w[next] = static_cast<uint16_t>(w[next] + w[root]);
            w[root++] = next;
        } else {
            w[next] = static_cast<uint16_t>(w[next] + w[leaf++]);
        }
    }
    w[m - 2] = 0;
    for (int16_t next = static_cast<int16_t>(m - 3); next >= 0; --next) {
        w[next] = static_cast<uint16_t>(w[w[next]] + 1);
    }
    int16_t available = 1;
    int16_t used = 0;
    uint16_t depth = 0;
    int16_t inner = static_cast<int16_t>(m - 2);
    int16_t next = static_cast<int16_t>(m - 1);
    while (available > 0) {
        while (inner >= 0 && w[inner] == depth) {
            ++used;
            --inner;
        }
        while (available > used) {
            w[next--] = depth;
            --available;
        }
        available = static_cast<int16_t>(2 * used);
        ++depth;
        used = 0;
    }
    // Now w[i] is the length of symbols[i], the longest first. Those past
    // the limit are cut to it; then the code is over-full by kraft - full:
    // each length below the limit made one longer takes back half its
    // share, the longest first (the lightest symbols).
    const uint16_t full = static_cast<uint16_t>(1u << limit);
    uint16_t kraft = 0;
    for (uint16_t i = 0; i < m; ++i) {
        if (w[i] > limit) {
            w[i] = limit;
        }
        kraft = static_cast<uint16_t>(kraft + (full >> w[i]));
    }
    while (kraft > full) {
        uint16_t i = 0;
        while (w[i] >= limit) {
            ++i;
        }
        ++w[i];
        kraft = static_cast<uint16_t>(kraft - (full >> w[i]));
    }
    // An incomplete code is filled: the heaviest of the longest becomes
    // one shorter. The shortfall is a multiple of the longest's share.
    while (kraft < full) {
        uint16_t longest = 0;
        for (uint16_t i = 1; i < m; ++i) {
            if (w[i] >= w[longest]) {
                longest = i;
            }
        }
        kraft = static_cast<uint16_t>(kraft + (full >> w[longest]));
        --w[longest];
    }
    for (uint16_t i = 0; i < m; ++i) {
        lengths[symbols[i]] = static_cast<uint8_t>(w[i]);
    }
}

uint8_t header_length(uint16_t i)
{
    const PngScratch& s = png_scratch;
    if (i < s.coded_literals) {
        return s.literal_lengths[i];
    }
    if (i < 256) {
        return 0;
    }
    return i < kLiteralLengthSymbols ? s.literal_lengths[i - (256 - s.coded_literals)]
                                     : s.distance_lengths[i - kLiteralLengthSymbols];
}

struct CodeLengthCode {
    uint16_t counts[kCodeLengthSymbols];
    uint16_t codes[kCodeLengthSymbols];
    uint8_t lengths[kCodeLengthSymbols + 1];
};

// The lengths of both codes as the header gives them, with the repeats:
// counted into code.counts, or sent with code's codes (then true unless a
// put failed).
bool walk_lengths(PictureJob& job, CodeLengthCode& code, bool send)
{
    const uint16_t total = kLiteralLengthSymbols + kDistanceSymbols;
    uint16_t i = 0;
    while (i < total) {
        uint8_t length = header_length(i);
        uint16_t run = 1;
        while (i + run < total && header_length(static_cast<uint16_t>(i + run)) == length) {
            ++run;
        }
        i = static_cast<uint16_t>(i + run);
        while (run != 0) {
            uint16_t symbol = length;
            uint16_t taken = 1;
            uint16_t extra_bits = 0;
            if (length == 0 && run >= 11) {
                symbol = kRepeatZeroLong;
                taken = run < 138 ? run : 138;
                extra_bits = 7;
            } else if (length == 0 && run >= 3) {
                symbol = kRepeatZero;
                taken = run < 10 ? run : 10;
                extra_bits = 3;
            }
            if (send) {
                put_bits(code.codes[symbol], code.lengths[symbol]);
                if (extra_bits != 0) {
                    put_bits(static_cast<uint16_t>(taken - (symbol == kRepeatZeroLong ? 11 : 3)), extra_bits);
                }
                if (!room(job)) {
                    return false;
                }
            } else {
                ++code.counts[symbol];
            }
            run = static_cast<uint16_t>(run - taken);
            // A length sent once more is repeated 3 to 6 times.
            while (length != 0 && taken == 1 && run >= 3) {
                uint16_t repeats = run < 6 ? run : 6;
                if (send) {
                    put_bits(code.codes[kRepeatPrevious], code.lengths[kRepeatPrevious]);
                    put_bits(static_cast<uint16_t>(repeats - 3), 2);
                    if (!room(job)) {
                        return false;
                    }
                } else {
                    ++code.counts[kRepeatPrevious];
                }
                run = static_cast<uint16_t>(run - repeats);
            }
        }
    }
    return true;
}

struct NextBlockWork {
    BuildWork build;
    CodeLengthCode code;
};

}

COMPILE_ASSERT(sizeof(NextBlockWork) <= kDeflateWorkBytes, the_block_builds_work_fits);

void deflate_start(bool every_byte)
{
    PngScratch& s = png_scratch;
    s.adler = kAdlerStart;
    s.bit_buffer = 0;
    s.bit_count = 0;
    s.lines_taken = 0;
    s.coded_literals = every_byte ? kAllLiterals : kPlaneLiterals;
    for (uint16_t i = 0; i < 256; ++i) {
        s.literal_of[i] = every_byte ? static_cast<uint8_t>(i) : png_entry_of[i];
    }
    const uint16_t slots = slots_used();
    for (uint16_t i = 0; i < slots; ++i) {
        s.literal_counts[i] = 0;
        // The fixed code: 0 to 143 in 8 bits from 30h, 144 to 255 in 9
        // from 190h, 256 to 279 in 7 from 0, 280 on in 8 from C0h.
        uint16_t symbol = i < s.coded_literals ? i : static_cast<uint16_t>(i - s.coded_literals + 256);
        uint16_t code;
        uint8_t bits;
        if (symbol < 144) {
            code = static_cast<uint16_t>(0x30 + symbol);
            bits = 8;
        } else if (symbol < 256) {
            code = static_cast<uint16_t>(0x190 + symbol - 144);
            bits = 9;
        } else if (symbol < 280) {
            code = static_cast<uint16_t>(symbol - 256);
            bits = 7;
        } else {
            code = static_cast<uint16_t>(0xC0 + symbol - 280);
            bits = 8;
        }
        s.literal_codes[i] = reversed(code, bits);
        s.literal_lengths[i] = bits;
    }
    for (uint16_t i = 0; i < kHashHeads; ++i) {
        s.hash_heads[i] = kNoPosition;
    }
    for (uint16_t i = 0; i < kDistanceSymbols; ++i) {
        s.distance_counts[i] = 0;
        s.distance_codes[i] = reversed(i, 5);
        s.distance_lengths[i] = 5;
    }
    // The zlib header: deflate with a 2,048-byte window (no match reaches
    // further back: from the end of a line to the start of the one two
    // above), 4,096 bytes for every byte value (a 24-bit line's bytes reach
    // the start of the line above from its end), the check bits that make
    // it a multiple of 31.
    COMPILE_ASSERT(2 * kLineDistance + kWidth - 1 <= 2048, the_window_holds_every_distance);
    COMPILE_ASSERT(2 * 3 * kWidth <= 4096, the_wider_window_holds_the_24_bit_distances);
    emit(every_byte ? 0x48 : 0x38);
    emit(every_byte ? 0x0D : 0x11);
    put_bits(kFixedBlock, 3);
}

// The longest match for the pixels from x on, at most to the line's end
// (a length below kMinMatch when none): the search's line, the lines above
// and the hash are set in m for the line.
uint16_t find_match(MatchSearch& m, uint16_t x, uint16_t* match_distance)
{
    m.x = x;
    png_match_search(&m);
    *match_distance = m.distance;
    return m.distance != 0 ? m.best : 0;
}

// Matches shorter than this are looked at again from the next pixel, which
// may start a longer one: a second search at those pixels. Measured on the
// bench scenes and the demo: below 8 the files are 1 to 2 % smaller and
// the densest screen takes 10 % more instructions; with no second look
// 2 % larger for 3 % fewer (below 32: 0.5 % smaller on the text screens,
// 1.5 % larger on the demo, 10 % more again).
const uint16_t kLazyBelow = 4;

bool deflate_line(PictureJob& job, const uint8_t* line, const uint8_t* above, const uint8_t* above_two)
{
    PngScratch& s = png_scratch;
    // A line equal to the one above (a blank part of the screen, a band of
    // colour) repeats its sums, and its pixels are three matches there:
    // the search would find them, at a cost.
    const bool repeated = above != 0 && png_match_length(above, line, 0, kWidth) == kWidth;
    if (!repeated) {
        line_sums(line, kWidth, s.literal_of, s.line_sums);
    }
    // The filter byte, 0, is no palette entry: it counts once more in the
    // second sum.
    s.adler = adler32_add(s.adler, s.line_sums, kWidth + 1);
    send_literal(0);
    if (repeated) {
        // After the first match, a run of one pixel goes on at distance 1,
        // whose code is some 12 bits shorter.
        const uint16_t rest = kWidth - kMaxMatch;
        uint16_t distance
            = png_match_length(line + kMaxMatch - 1, line + kMaxMatch, 0, rest) == rest ? 1 : kLineDistance;
        send_match(kMaxMatch, kLineDistance);
        for (uint16_t x = kMaxMatch; x < kWidth; x = static_cast<uint16_t>(x + kMaxMatch)) {
            uint16_t left = static_cast<uint16_t>(kWidth - x);
            if (!room(job)) {
                return false;
            }
            send_match(left < kMaxMatch ? left : kMaxMatch, distance);
        }
        ++s.lines_taken;
        return room(job);
    }
    MatchSearch lines;
    lines.line = line;
    lines.above = above;
    lines.above_two = above_two;
    lines.heads = s.hash_heads;
    lines.stamp = static_cast<uint16_t>(s.lines_taken << kHashLineShift);
    uint16_t x = 0;
    uint16_t distance;
    uint16_t length = find_match(lines, 0, &distance);
    while (x < kWidth) {
        if (!room(job)) {
            return false;
        }
        if (length == 0) {
            send_literal(s.literal_of[line[x]]);
            ++x;
            if (x < kWidth) {
                length = find_match(lines, x, &distance);
            }
            continue;
        }
        if (length < kLazyBelow && x + 1 < kWidth) {
            uint16_t next_distance;
            uint16_t next = find_match(lines, static_cast<uint16_t>(x + 1), &next_distance);
            if (next >= length + 2 + (length >> 3)) {
                send_literal(s.literal_of[line[x]]);
                ++x;
                length = next;
                distance = next_distance;
                continue;
            }
        }
        send_match(length, distance);
        x = static_cast<uint16_t>(x + length);
        length = x < kWidth ? find_match(lines, x, &distance) : 0;
    }
    ++s.lines_taken;
    return room(job);
}

namespace {

// The distances a 24-bit line's bytes are matched at: the pixel before (a
// run of one colour), the one before it (dithering), the same pixel of the
// line above, then the latest place of the same three bytes in this line
// or the one above (the hash heads: the line's lowest bit above the byte's
// place; whatever a head says, the bytes there are compared first). Such
// files are rare (a 256-colour screen whose text colours fit nowhere): the
// search stays this short, every match greedy.
const uint16_t kRgbNear[] = { 3, 6 };
const uint16_t kRgbNearCount = sizeof(kRgbNear) / sizeof(kRgbNear[0]);
const uint16_t kRgbBytes = 3 * kWidth;
const uint16_t kRgbLineBit = 0x8000;

// A 24-bit line's search at one place: the longest match so far.
struct RgbMatch {
    const uint8_t* here;
    uint16_t length;
    uint16_t distance;
};

// The match from from at distance, at most limit long, when it is the
// longest so far.
void try_rgb_match(RgbMatch& m, const uint8_t* from, uint16_t distance, uint16_t limit)
{
    const uint8_t* here = m.here;
    uint16_t best = m.length;
    if (best < limit && from[best] == here[best] && from[0] == here[0] && from[1] == here[1]) {
        uint16_t n = png_match_length(from, here, kMinMatch - 1, limit);
        if (n > best) {
            m.length = n;
            m.distance = distance;
        }
    }
}

}

bool deflate_rgb_line(PictureJob& job, const uint8_t* line, const uint8_t* above)
{
    PngScratch& s = png_scratch;
    // As the palette lines' sums: 1,920 bytes are within a line's reach.
    LineSums sums;
    line_sums(line, kRgbBytes, s.literal_of, sums);
    s.adler = adler32_add(s.adler, sums, kRgbBytes + 1);
    send_literal(0);
    const uint16_t parity = (s.lines_taken & 1) != 0 ? kRgbLineBit : 0;
    uint16_t x = 0;
    while (x < kRgbBytes) {
        if (!room(job)) {
            return false;
        }
        RgbMatch m;
        m.here = line + x;
        m.length = kMinMatch - 1;
        m.distance = 0;
        uint16_t limit = static_cast<uint16_t>(kRgbBytes - x);
        if (limit > kMaxMatch) {
            limit = kMaxMatch;
        }
        for (uint16_t k = 0; k < kRgbNearCount; ++k) {
            if (x >= kRgbNear[k]) {
                try_rgb_match(m, m.here - kRgbNear[k], kRgbNear[k], limit);
            }
        }
        if (above != 0) {
            try_rgb_match(m, above + x, kRgbBytes + 1, limit);
        }
        // The hash of three bytes: none in the line's last two.
        uint16_t latest = kNoPosition;
        if (limit >= kMinMatch) {
            uint16_t* head
                = &s.hash_heads[((m.here[0] * 33u + m.here[1]) * 33u + m.here[2]) & (kHashHeads - 1)];
            latest = *head;
            *head = static_cast<uint16_t>(x | parity);
        }
        uint16_t px = latest & ~kRgbLineBit;
        if ((latest & kRgbLineBit) == parity) {
            if (px < x) {
                try_rgb_match(m, line + px, static_cast<uint16_t>(x - px), limit);
            }
        } else if (px < kRgbBytes && above != 0) {
            // The line above ends there (its filter byte is no pixel).
            uint16_t rest = static_cast<uint16_t>(kRgbBytes - px);
            try_rgb_match(
                m, above + px, static_cast<uint16_t>(x - px + kRgbBytes + 1), limit < rest ? limit : rest);
        }
        if (m.distance == 0) {
            send_literal(m.here[0]);
            ++x;
        } else {
            send_match(m.length, m.distance);
            x = static_cast<uint16_t>(x + m.length);
        }
    }
    ++s.lines_taken;
    return room(job);
}

bool deflate_next_block(PictureJob& job, uint8_t* work)
{
    PngScratch& s = png_scratch;
    NextBlockWork& w = *reinterpret_cast<NextBlockWork*>(work);
    send_literal(end_of_block());
    const uint16_t slots = slots_used();
    build_lengths(s.literal_counts, slots, true, kMaxCodeBits, s.literal_lengths, w.build);
    build_lengths(s.distance_counts, kDistanceSymbols, true, kMaxCodeBits, s.distance_lengths, w.build);
    assign_codes(s.literal_lengths, s.literal_codes, slots);
    assign_codes(s.distance_lengths, s.distance_codes, kDistanceSymbols);
    // Each count halved: the next codes weigh the recent lines most.
    for (uint16_t i = 0; i < slots; ++i) {
        s.literal_counts[i] = static_cast<uint16_t>(s.literal_counts[i] >> 1);
    }
    for (uint16_t i = 0; i < kDistanceSymbols; ++i) {
        s.distance_counts[i] = static_cast<uint16_t>(s.distance_counts[i] >> 1);
    }
    CodeLengthCode& code = w.code;
    for (uint16_t i = 0; i < kCodeLengthSymbols; ++i) {
        code.counts[i] = 0;
    }
    walk_lengths(job, code, false);
    build_lengths(code.counts, kCodeLengthSymbols, false, kMaxCodeLengthBits, code.lengths, w.build);
    assign_codes(code.lengths, code.codes, kCodeLengthSymbols);
    uint16_t sent = kCodeLengthSymbols;
    while (sent > 4 && code.lengths[kCodeLengthOrder[sent - 1]] == 0) {
        --sent;
    }
    if (!room(job)) {
        return false;
    }
    put_bits(kDynamicBlock, 3);
    put_bits(kLiteralLengthSymbols - 257, 5);
    put_bits(kDistanceSymbols - 1, 5);
    put_bits(static_cast<uint16_t>(sent - 4), 4);
    for (uint16_t i = 0; i < sent; ++i) {
        put_bits(code.lengths[kCodeLengthOrder[i]], 3);
        if (!room(job)) {
            return false;
        }
    }
    return walk_lengths(job, code, true);
}

bool deflate_end(PictureJob& job)
{
    PngScratch& s = png_scratch;
    send_literal(end_of_block());
    if (!room(job)) {
        return false;
    }
    // An empty final block of the fixed code: its end is 7 bits of 0.
    put_bits(kFinalBlock | kFixedBlock, 3);
    put_bits(0, 7);
    if (s.bit_count != 0) {
        put_few(0, static_cast<uint16_t>(8 - s.bit_count));
    }
    if (!room(job)) {
        return false;
    }
    for (int16_t shift = 24; shift >= 0; shift = static_cast<int16_t>(shift - 8)) {
        emit(static_cast<uint8_t>(s.adler >> shift));
    }
    return true;
}
