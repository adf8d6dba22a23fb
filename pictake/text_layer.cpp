#include "pictake/text_layer.h"

#include "pictake/scratch/buffers.h"
#include "platform/band_line.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/ports.h"
#include "runtime/string.h"

FontReadBuffer font_read_buffer;

const TextColourTable text_colour_table = { { 0x00000000ul, 0xFCFCFCFCul, 0xF9F9F9F9ul, 0xFDFDFDFDul,
    0xFAFAFAFAul, 0xFEFEFEFEul, 0xFBFBFBFBul, 0xFFFFFFFFul } };

COMPILE_ASSERT(
    sizeof(FontReadBuffer) == kFontReadBufferSize, font_read_buffer_is_the_size_the_bios_call_expects);
// The row's character and attribute bytes are kept in the band's first
// line while the row is laid out: with -rle the encoded lines of the rows
// below still wait in its other lines.
COMPILE_ASSERT(pc98::kScreenWidth >= pc98::kScreenColumns * 4, the_bands_first_line_holds_a_rows_cells);
// The BIOS table fill writes the cache's entries as they are laid out.
COMPILE_ASSERT(kFontTableEntrySize == kGlyphCacheEntrySize && kFontTablePatternSize == kGlyphLines,
    the_font_table_is_the_glyph_cache);
// The platform's loop finds a plain cell's glyph by its code.
COMPILE_ASSERT(kGlyphCacheEntrySize == kPlainGlyphBytes, the_plain_cells_loop_steps_through_the_glyph_cache);
bool glyph_cache_filled;

// A cached glyph's entry, its blank bytes included, covers a cell.
COMPILE_ASSERT(
    kGlyphCacheEntrySize + kGlyphBlankAbove == kMaxCellHeight, a_glyph_entry_covers_a_20_line_cell);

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
uint8_t block_pattern[kGlyphLines];
const uint8_t* simple_graphics_pattern(uint8_t code)
{
    for (uint16_t e = 0; e < kGlyphLines; e = static_cast<uint16_t>(e + 4), code >>= 1) {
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
    // The fill writes the blank lines around the patterns too.
    port_out8(pc98::kModeFlipFlopPort, kFontFillBegin);
    bios_read_font_table(&font_read_buffer.width_units, glyph_cache.entries[0] + kGlyphBlankAbove);
    port_out8(pc98::kModeFlipFlopPort, kFontFillEnd);
    glyph_cache_filled = true;
}

// The pattern of code (below 100h a single-byte code, else a JIS code), and
// its length in *length: from the cache, 16 bytes, or from a BIOS read into
// font_read_buffer, valid until the next.
const uint8_t* glyph_pattern(uint16_t code, uint16_t* length)
{
    if (code < 0x100) {
        *length = kGlyphLines;
        return glyph_cache.entries[code] + kGlyphBlankAbove;
    }
    *length = read_font(code);
    return font_read_buffer.pattern;
}

// One laid-out cell of width columns (1 or 2) from at on, a column's lines
// one after another and the right half's kMaxCellHeight further on: top
// blank lines (value), then the pattern's lines exclusive-ored with value,
// one byte a line a column, then blank lines to height.
void lay_out_cell(uint8_t* at, const uint8_t* pattern, uint16_t width, uint16_t length, uint16_t top,
    uint16_t height, uint8_t value)
{
    uint16_t lines
        = smallest(static_cast<uint16_t>(length >> (width - 1)), static_cast<uint16_t>(height - top));
    if (width == 1) {
        copy_cell_lines(at + top, pattern, lines, value);
    } else {
        split_cell_lines(at + top, pattern, lines, value);
    }
    if (lines != height) {
        // The blank lines above and below.
        uint8_t* right = at + (width - 1) * kMaxCellHeight;
        for (uint16_t e = 0; e < top; ++e) {
            at[e] = value;
            right[e] = value;
        }
        for (uint16_t e = static_cast<uint16_t>(top + lines); e < height; ++e) {
            at[e] = value;
            right[e] = value;
        }
    }
}

// The pattern a cell shows: a blank one when bit 0 is clear, its blocks
// when bit 4 asks for simple graphics (blank for either half of a
// double-byte code: the display ignores the code), else its glyph.
const uint8_t* cell_pattern(
    uint16_t code, bool single_byte, uint8_t attribute, uint8_t simple_graphics, uint16_t* length)
{
    if ((attribute & kShownBit) == 0 || ((attribute & simple_graphics) != 0 && !single_byte)) {
        *length = kFontPatternRoom;
        return kBlankPattern;
    }
    if ((attribute & simple_graphics) != 0) {
        *length = kGlyphLines;
        return simple_graphics_pattern(static_cast<uint8_t>(code));
    }
    return glyph_pattern(code, length);
}

}

namespace {

// What the cells of a row are laid out by, and the underline that runs into
// the next column (see lay_out_text_row).
struct RowLayout {
    CaptureBuffers* buffers;
    uint16_t top;
    uint16_t height;
    uint8_t simple_graphics;
    uint8_t vertical_line_bit;
    uint8_t spill;
};

// Cell m of the row (cell: its character bytes; the attribute follows a row
// of cells on) laid out in its own bytes: every cell the platform's loop
// leaves (lay_out_plain_cells). Answers its width in columns.
uint16_t lay_out_own_cell(RowLayout& layout, uint16_t m, const uint8_t* cell)
{
    TextRow& text_row = layout.buffers->text_row;
    uint32_t* colours = layout.buffers->tables.colours;
    uint8_t first = cell[0];
    uint8_t second = cell[1];
    uint8_t attribute = cell[pc98::kScreenColumns * 2];
    uint8_t reverse = static_cast<uint8_t>(0 - ((attribute & kReverseBit) >> 2));
    uint16_t code = first;
    uint16_t width = 1;
    // A simple-graphics cell is one column, whatever its second byte: the
    // display then reads the next cell as a cell of its own, so a right half
    // without bit 4 after it starts a character there (its left half, the
    // right half over the cell after), and an orphan right half with bit 4
    // leaves the next cell alone.
    if (second != 0 && (attribute & layout.simple_graphics) == 0) {
        uint8_t jis_first = static_cast<uint8_t>((first & 0x7F) + 0x20);
        code = static_cast<uint16_t>((jis_first << 8) | second);
        // A full-width character in the last column has no room for its
        // right half: a space stands in.
        if (!is_half_width(jis_first) && m == pc98::kScreenColumns - 1) {
            code = kSpace;
        } else if (!is_half_width(jis_first)) {
            width = 2;
        }
    }
    // A shown full-width character (never one of simple graphics) has both
    // halves from one read.
    uint16_t length = 0;
    const uint8_t* pattern = cell_pattern(code, second == 0, attribute, layout.simple_graphics, &length);
    uint8_t* at = text_row.laid_out[m];
    uint8_t* right = at + (width - 1) * kMaxCellHeight;
    lay_out_cell(at, pattern, width, length, layout.top, layout.height, reverse);
    if ((attribute & (layout.vertical_line_bit | kUnderlineBit)) != 0 || layout.spill != 0) {
        uint16_t last = static_cast<uint16_t>(layout.height - 1);
        if ((attribute & layout.vertical_line_bit) != 0) {
            for (uint16_t e = 0; e < layout.height; ++e) {
                at[e] = static_cast<uint8_t>(at[e] | kVerticalLine);
                right[e] = static_cast<uint8_t>(right[e] | kVerticalLine);
            }
        }
        at[last] = static_cast<uint8_t>(at[last] | layout.spill);
        layout.spill = 0;
        if ((attribute & kUnderlineBit) != 0) {
            // Pixels 4 to 7 of the cell (of both halves, 4 to 15), and 0 to 3
            // of the next column.
            at[last] = static_cast<uint8_t>(at[last] | kUnderlineOwn);
            right[last] = static_cast<uint8_t>(right[last] | (width == 2 ? 0xFF : 0x0F));
            layout.spill = kUnderlineSpill;
        }
    }
    // The right half's cell is covered: its bytes are not read, it takes the
    // left half's colour.
    text_row.cells[m] = at;
    text_row.cells[m + width - 1] = right;
    colours[m + width - 1] = colours[m];
    return width;
}

}

void start_text_picture(PictureJob& job)
{
    if (!glyph_cache_filled) {
        fill_glyph_cache();
    }
    job.space_blank
        = rt::memcmp(glyph_cache.entries[kSpace] + kGlyphBlankAbove, kBlankPattern, kGlyphLines) == 0;
}

bool lay_out_text_row(const PictureJob& job, int16_t row)
{
    const FontCellInfo& font_cell_info = job.context->font_cells;
    CaptureBuffers& buffers = *job.buffers;
    TextRow& text_row = buffers.text_row;
    uint32_t* colours = buffers.tables.colours;
    RowLayout layout;
    layout.buffers = &buffers;
    layout.height = font_cell_info.single_height;
    // A 16-line pattern in a 20-line cell: two blank lines above it (2 bytes
    // of 8 dots, 4 of 16).
    layout.top = font_cell_info.double_height == 20 ? 2 : 0;

    // The row's character bytes, then its attribute bytes, in the band's
    // first line (free until the row's lines are built).
    const uint16_t kRowBytes = pc98::kScreenColumns * 2;
    uint8_t* cells = reinterpret_cast<uint8_t*>(buffers.band_line);
    uint8_t* attributes = cells + kRowBytes;
    uint16_t k = static_cast<uint16_t>(row * kRowBytes);
    far_to_near(cells, text_screen_codes(k), kRowBytes);
    far_to_near(attributes, text_screen_attributes(k), kRowBytes);
    layout.simple_graphics = job.display.simple_graphics ? kBit4 : 0;
    // Bit 4 draws the vertical line unless it asks for simple graphics.
    layout.vertical_line_bit = static_cast<uint8_t>(kBit4 ^ layout.simple_graphics);
    // The underline is the cell's last line, four pixels late: the part that
    // falls into the next column is lit once that column is laid out, in its
    // colour. Nothing passes the last column.
    layout.spill = 0;
    // A shown character with none of the bits that change its lines is the
    // platform loop's: these bits of its attribute are kShownBit alone, or
    // with kReverseBit. None are unless the cell is the 16 lines with the
    // blank lines above them repeated below (it always is).
    uint8_t plain_bits = layout.height == kGlyphLines + 2 * layout.top
        ? static_cast<uint8_t>(kShownBit | kBit4 | kReverseBit | kUnderlineBit)
        : 0;
    // Those cells by the platform's loop (a glyph read from the blank lines
    // above its pattern that the cell shows), the others here, where it
    // stops; a pending underline lays the next cell out here too.
    PlainCellRow plain;
    plain.codes = cells;
    plain.cells = text_row.cells;
    plain.colours = colours;
    plain.colour_table = text_colour_table.index;
    plain.glyphs = glyph_cache.entries[0] + kGlyphBlankAbove - layout.top;
    plain.plain_bits = plain_bits;
    plain.laid_out = text_row.laid_out[0];
    plain.font = &font_read_buffer.width_units;
    plain.height = layout.height;
    plain.top = layout.top;
    plain.laid = 0;
    bool shown = false;
    uint16_t m = 0;
    for (;;) {
        if (layout.spill == 0) {
            m = lay_out_plain_cells(plain, m);
        }
        if (m >= pc98::kScreenColumns) {
            break;
        }
        const uint8_t* cell = cells + 2 * m;
        colours[m] = text_colour_table.index[cell[kRowBytes] >> 5];
        shown = true;
        m = static_cast<uint16_t>(m + lay_out_own_cell(layout, m, cell));
    }
    // Otherwise every cell was a plain one: a row of spaces whose glyph is
    // blank shows nothing.
    return shown || plain.laid != 0 || !job.space_blank || !cells_all_spaces(cells, pc98::kScreenColumns);
}
