#include "pictake/text_layer.h"

#include "pictake/capture.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/ports.h"
#include "runtime/string.h"

FontReadBuffer font_read_buffer;
GlyphCache glyph_cache;

const TextColourTable text_colour_table = { { 0x00, 0xFC, 0xF9, 0xFD, 0xFA, 0xFE, 0xFB, 0xFF } };

COMPILE_ASSERT(
    sizeof(FontReadBuffer) == kFontReadBufferSize, font_read_buffer_is_the_size_the_bios_call_expects);
COMPILE_ASSERT(kGlyphCacheEntrySize == kFontTableEntrySize, a_cache_entry_is_a_font_table_entry);
// The row's cells are kept in the band line while the row is laid out.
COMPILE_ASSERT(sizeof(capture_buffers.band_line) >= kTextColumns * 4, band_line_holds_a_rows_cells);

namespace {

// Written to the mode flip-flop port around the cache fill.
const uint8_t kFontFillBegin = 0x0B;
const uint8_t kFontFillEnd = 0x0A;

// Attribute bits: bit 0 clear hides the pattern (secret), bit 1 blinks it
// (the picture takes the phase that shows it), bit 2 reverses the cell,
// bit 3 underlines it, bit 4 draws the vertical line or, in simple graphics
// mode, replaces the character by blocks. Bits 7 to 5 are the colour.
const uint8_t kShownBit = 0x01;
const uint8_t kReverseBit = 0x04;
const uint8_t kUnderlineBit = 0x08;
const uint8_t kBit4 = 0x10;
// The vertical line is pixel 4 of the cell; an underline lights pixels 4 to
// 7 of its cell and 0 to 3 of the next: the display draws both four pixels
// late.
const uint8_t kVerticalLine = 0x08;
const uint8_t kUnderlineOwn = 0x0F;
const uint8_t kUnderlineSpill = 0xF0;
const uint16_t kSpace = 0x20;

// Simple graphics: code bit q lights the left half of block row q (pattern
// lines 4q to 4q + 3), bit q + 4 its right half.
uint8_t block_pattern[kGlyphCacheEntrySize];
const uint8_t* simple_graphics_pattern(uint8_t code)
{
    for (uint16_t e = 0; e < kGlyphCacheEntrySize; e = static_cast<uint16_t>(e + 4), code >>= 1) {
        uint8_t line
            = static_cast<uint8_t>(((code & 0x01) != 0 ? 0xF0 : 0x00) | ((code & 0x10) != 0 ? 0x0F : 0x00));
        block_pattern[e] = line;
        block_pattern[e + 1] = line;
        block_pattern[e + 2] = line;
        block_pattern[e + 3] = line;
    }
    return block_pattern;
}

// What a cell shows where it shows nothing: the pattern of a secret cell,
// and of a double-byte one in simple graphics.
const uint8_t kBlankPattern[kFontPatternRoom] = { 0 };

bool is_half_width(uint8_t jis_first)
{
    return jis_first >= 0x29 && jis_first <= 0x2B;
}

uint16_t smallest(uint16_t a, uint16_t b)
{
    return a < b ? a : b;
}

// One BIOS read of code into font_read_buffer; answers how many of its
// pattern bytes count: the size the BIOS reports, but never more than the
// buffer holds (a larger report must not carry a copy past its end).
uint16_t read_font(uint16_t code)
{
    uint16_t dx = code < 0x100 ? static_cast<uint16_t>(0x8000 | code) : code;
    bios_read_font(dx, &font_read_buffer.width_units);
    // Units of 8 bytes: their product fits 16 bits, and beyond 4 of them
    // the buffer is full anyway (no 32-bit multiply).
    uint16_t units = static_cast<uint16_t>(font_read_buffer.width_units * font_read_buffer.height_units);
    return units >= kFontPatternRoom / 8 ? kFontPatternRoom : static_cast<uint16_t>(units * 8);
}

// The 256 reads in one platform loop: a call apiece cost more than the
// BIOS's own work.
void fill_glyph_cache()
{
    port_out8(pc98::kModeFlipFlopPort, kFontFillBegin);
    bios_read_font_table(&font_read_buffer.width_units, glyph_cache.entries[0]);
    port_out8(pc98::kModeFlipFlopPort, kFontFillEnd);
    glyph_cache.filled = 1;
}

// The pattern of code (below 100h a single-byte code, else a JIS code), and
// its length in *length: from the cache, 16 bytes, or from a BIOS read into
// font_read_buffer, valid until the next.
const uint8_t* glyph_pattern(uint16_t code, uint16_t* length)
{
    if (code < 0x100) {
        *length = kGlyphCacheEntrySize;
        return glyph_cache.entries[code];
    }
    *length = read_font(code);
    return font_read_buffer.pattern;
}

// One cell's lines, width bytes a line (1 or 2) from at on, one
// capture_buffers.text_row line apart: top blank lines (value), then the
// pattern's lines exclusive-ored with value, then blank lines to height. A
// blank line writes at[0] and at[width - 1], so one loop serves both widths.
// The pattern lines go four a turn from one pointer (constant offsets keep
// every value in a register): a cell has 16 or 20 lines.
void lay_out_cell(uint8_t* at, const uint8_t* pattern, uint16_t width, uint16_t length, uint16_t top,
    uint16_t height, uint8_t value)
{
    uint16_t lines
        = smallest(static_cast<uint16_t>(length >> (width - 1)), static_cast<uint16_t>(height - top));
    uint16_t bottom = static_cast<uint16_t>(height - top - lines);
    for (; top > 0; --top, at += kTextColumns) {
        at[0] = value;
        at[width - 1] = value;
    }
    if (width == 1) {
        for (; lines >= 4; lines = static_cast<uint16_t>(lines - 4), at += 4 * kTextColumns, pattern += 4) {
            at[0] = static_cast<uint8_t>(pattern[0] ^ value);
            at[kTextColumns] = static_cast<uint8_t>(pattern[1] ^ value);
            at[2 * kTextColumns] = static_cast<uint8_t>(pattern[2] ^ value);
            at[3 * kTextColumns] = static_cast<uint8_t>(pattern[3] ^ value);
        }
        for (; lines > 0; --lines, at += kTextColumns, ++pattern) {
            at[0] = static_cast<uint8_t>(pattern[0] ^ value);
        }
    } else {
        for (; lines > 0; --lines, at += kTextColumns, pattern += 2) {
            at[0] = static_cast<uint8_t>(pattern[0] ^ value);
            at[1] = static_cast<uint8_t>(pattern[1] ^ value);
        }
    }
    for (; bottom > 0; --bottom, at += kTextColumns) {
        at[0] = value;
        at[width - 1] = value;
    }
}

// A cached single-byte glyph in a cell of top + 16 + bottom lines: the
// common cell, its 16 pattern lines written out one by one (no loop steps).
void lay_out_glyph(uint8_t* at, const uint8_t* pattern, uint16_t top, uint16_t bottom, uint8_t value)
{
    for (; top > 0; --top, at += kTextColumns) {
        at[0] = value;
    }
    at[0] = static_cast<uint8_t>(pattern[0] ^ value);
    at[kTextColumns] = static_cast<uint8_t>(pattern[1] ^ value);
    at[2 * kTextColumns] = static_cast<uint8_t>(pattern[2] ^ value);
    at[3 * kTextColumns] = static_cast<uint8_t>(pattern[3] ^ value);
    at[4 * kTextColumns] = static_cast<uint8_t>(pattern[4] ^ value);
    at[5 * kTextColumns] = static_cast<uint8_t>(pattern[5] ^ value);
    at[6 * kTextColumns] = static_cast<uint8_t>(pattern[6] ^ value);
    at[7 * kTextColumns] = static_cast<uint8_t>(pattern[7] ^ value);
    at[8 * kTextColumns] = static_cast<uint8_t>(pattern[8] ^ value);
    at[9 * kTextColumns] = static_cast<uint8_t>(pattern[9] ^ value);
    at[10 * kTextColumns] = static_cast<uint8_t>(pattern[10] ^ value);
    at[11 * kTextColumns] = static_cast<uint8_t>(pattern[11] ^ value);
    at[12 * kTextColumns] = static_cast<uint8_t>(pattern[12] ^ value);
    at[13 * kTextColumns] = static_cast<uint8_t>(pattern[13] ^ value);
    at[14 * kTextColumns] = static_cast<uint8_t>(pattern[14] ^ value);
    at[15 * kTextColumns] = static_cast<uint8_t>(pattern[15] ^ value);
    for (at += kGlyphCacheEntrySize * kTextColumns; bottom > 0; --bottom, at += kTextColumns) {
        at[0] = value;
    }
}

// The vertical line over every line of count columns from column on.
void draw_vertical_line(uint16_t column, uint16_t count, uint16_t height)
{
    uint8_t* at = &capture_buffers.text_row.bits[0][column];
    for (uint16_t e = 0; e < height; ++e, at += kTextColumns) {
        for (uint16_t b = 0; b < count; ++b) {
            at[b] = static_cast<uint8_t>(at[b] | kVerticalLine);
        }
    }
}

// The pattern a cell shows: a blank one when bit 0 is clear, its blocks
// when bit 4 asks for simple graphics (blank for a double-byte character),
// else its glyph.
const uint8_t* cell_pattern(
    uint16_t code, bool single_byte, uint8_t attribute, uint8_t simple_graphics, uint16_t* length)
{
    if ((attribute & kShownBit) == 0 || ((attribute & simple_graphics) != 0 && !single_byte)) {
        *length = kFontPatternRoom;
        return kBlankPattern;
    }
    if ((attribute & simple_graphics) != 0) {
        *length = kGlyphCacheEntrySize;
        return simple_graphics_pattern(static_cast<uint8_t>(code));
    }
    return glyph_pattern(code, length);
}

}

void read_font_pattern(uint16_t code, uint8_t* destination, uint16_t room)
{
    uint16_t length = read_font(code);
    rt::memcpy(destination, font_read_buffer.pattern, smallest(length, room));
}

void lay_out_text_row(const CaptureContext& context, const DisplayState& display, int16_t row)
{
    const FontCellInfo& font_cell_info = context.font_cells;
    TextRow& text_row = capture_buffers.text_row;
    uint16_t columns = context.geometry.columns;
    uint16_t height = font_cell_info.single_height;
    // A 16-line pattern in a 20-line cell: two blank lines above it (2 bytes
    // of 8 dots, 4 of 16).
    uint16_t top = font_cell_info.double_height == 20 ? 2 : 0;

    // The row's character bytes, then its attribute bytes, in the band line
    // (free until the row's lines are built).
    uint8_t* cells = reinterpret_cast<uint8_t*>(capture_buffers.band_line);
    uint8_t* attributes = cells + kTextColumns * 2;
    uint16_t k = static_cast<uint16_t>(row * columns * 2);
    far_to_near(cells, text_screen_codes(k), static_cast<uint16_t>(columns * 2));
    far_to_near(attributes, text_screen_attributes(k), static_cast<uint16_t>(columns * 2));
    // The first row of the first capture that draws text fills the cache,
    // whatever its cells show.
    if (glyph_cache.filled == 0) {
        fill_glyph_cache();
    }
    uint8_t simple_graphics = display.simple_graphics ? kBit4 : 0;
    // Bit 4 draws the vertical line unless it asks for simple graphics.
    uint8_t vertical_line_bit = static_cast<uint8_t>(kBit4 ^ simple_graphics);
    // A shown single-byte character in plain mode takes the short way: its
    // cached 16 lines, the lines below them blank. These bits of its
    // attribute are kShownBit alone; none are when the 16 lines would not
    // fit the cell (they always do).
    uint8_t glyph_bits
        = height >= top + kGlyphCacheEntrySize ? static_cast<uint8_t>(kShownBit | simple_graphics) : 0;
    uint16_t glyph_bottom = static_cast<uint16_t>(height - top - kGlyphCacheEntrySize);
    // The underline is the cell's last line, four pixels late: the part that
    // falls into the next column is lit once that column is laid out, in its
    // colour. Nothing passes the last column.
    uint8_t* underline = text_row.bits[height - 1];
    uint8_t spill = 0;
    // cell walks the character bytes; its attribute byte lies one row of
    // cells further on.
    const uint8_t* cell = cells;
    for (uint16_t m = 0; m < columns; ++m, cell += 2) {
        uint8_t first = cell[0];
        uint8_t second = cell[1];
        uint8_t attribute = cell[kTextColumns * 2];
        uint8_t reverse = static_cast<uint8_t>(0 - ((attribute & kReverseBit) >> 2));
        // The index in every byte, without the 16-bit processors' long
        // multiply.
        uint16_t twice = static_cast<uint16_t>(text_colour_table.index[attribute >> 5] * 0x0101u);
        uint32_t colour = static_cast<uint32_t>(twice) << 16 | twice;
        uint16_t code = first;
        uint16_t length = 0;
        uint16_t width = 1;
        capture_buffers.tables.colours[m] = colour;
        if (second == 0 && static_cast<uint8_t>(attribute & glyph_bits) == kShownBit) {
            lay_out_glyph(&text_row.bits[0][m], glyph_cache.entries[first], top, glyph_bottom, reverse);
        } else {
            if (second != 0) {
                uint8_t jis_first = static_cast<uint8_t>((first & 0x7F) + 0x20);
                code = static_cast<uint16_t>((jis_first << 8) | second);
                // A full-width character in the last column has no room for its
                // right half: a space stands in.
                if (!is_half_width(jis_first) && m == columns - 1) {
                    code = kSpace;
                } else if (!is_half_width(jis_first)) {
                    width = 2;
                }
            }
            const uint8_t* pattern = cell_pattern(code, second == 0, attribute, simple_graphics, &length);
            lay_out_cell(&text_row.bits[0][m], pattern, width, length, top,
                width == 2 ? font_cell_info.double_height : height, reverse);
            // The right half's cell is covered: its bytes are not read, it takes
            // the left half's colour.
            capture_buffers.tables.colours[m + width - 1] = colour;
        }
        if ((attribute & vertical_line_bit) != 0) {
            draw_vertical_line(m, width, height);
        }
        if (spill != 0) {
            underline[m] = static_cast<uint8_t>(underline[m] | spill);
            spill = 0;
        }
        if ((attribute & kUnderlineBit) != 0) {
            // Pixels 4 to 7 of the cell (of both halves, 4 to 15), and 0 to 3
            // of the next column.
            underline[m] = static_cast<uint8_t>(underline[m] | kUnderlineOwn);
            underline[m + width - 1]
                = static_cast<uint8_t>(underline[m + width - 1] | (width == 2 ? 0xFF : 0x0F));
            spill = kUnderlineSpill;
        }
        m = static_cast<uint16_t>(m + width - 1);
        cell += 2 * (width - 1);
    }
}
