#include "pictake/packed/packed.h"

#include "pictake/band.h"
#include "pictake/bmp.h"
#include "pictake/line_tables.h"
#include "pictake/packed/text_over_line.h"
#include "pictake/scratch/buffers.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "platform/ports.h"
#include "platform/processor.h"

PackedChoice packed_choice;

#ifdef __WATCOMC__
extern "C" void text_over_line_386(TextOverLine* line);
extern "C" void text_over_line_186(TextOverLine* line);
extern "C" void rgb_line_386(TextOverLine* line);
extern "C" void mark_indices_any(uint16_t offset, uint8_t* seen, uint16_t count, uint16_t segment);
extern "C" void mark_pairs_386(uint16_t offset, uint8_t* pairs, uint16_t count, uint16_t segment);
extern "C" void gather_pairs_386(const uint8_t* pairs, uint8_t* seen);
extern "C" void expand_rgb_186(const uint8_t* indices, uint8_t* out, const uint8_t* palette);
extern "C" void text_over_rgb_186(TextOverLine* line);
#endif

namespace {

const uint16_t kPaletteEntries = 256;
const uint16_t kTextColours = 8;
// The plain picture's bytes in either depth for height lines: 640 and
// 1,920 are 5 and 15 times 128, and the 16-bit product times 128 a shift
// (wpp's 32-bit product is a call).
uint32_t picture_bytes(uint16_t height, uint16_t per_128)
{
    return static_cast<uint32_t>(height * per_128) << 7;
}
COMPILE_ASSERT(pc98::kScreenWidth == 5 * 128 && kRgbLineBytes == 15 * 128, line_bytes_are_multiples_of_128);
// The last line's end is in the 16 banks of 32 KB the windows reach.
COMPILE_ASSERT(static_cast<uint32_t>(pc98::kScreenWidth) * pc98::kTallScreenHeight <= 16ul * 32768ul,
    the_tall_picture_lies_in_the_banks);
// The scan's seen table lies at the band's end, after a line.
COMPILE_ASSERT(pc98::kScreenWidth + 256 <= sizeof(EightPixels) * kBandLines * pc98::kScreenColumns,
    a_line_and_the_seen_table_fit_the_band);
// A 24-bit line is built from an index line read behind it in the band.
COMPILE_ASSERT(kRgbLineBytes + pc98::kScreenWidth <= sizeof(EightPixels) * kBandLines * pc98::kScreenColumns,
    an_rgb_line_and_its_index_line_fit_the_band);

// Attribute bits that draw in a cell whatever its code (reverse, underline,
// bit 4), the one that shows the pattern, and the underline alone.
const uint8_t kDrawingBits = 0x1C;
const uint8_t kShownBit = 0x01;
const uint8_t kUnderlineBit = 0x08;
const uint8_t kSpace = 0x20;

// The palette as the hardware holds it, blue, green, red, 0 an entry (a
// colour table's layout), in the line tables' room over the planes' tables,
// which this source does not read (the keep table after them, which the
// text pass reads, stays): a 24-bit file reads it for every line. The 386's
// scan marks the indices a picture takes over it, and the file's colour
// table is copied back afterwards.
uint8_t* palette_room(const PictureJob& job)
{
    return reinterpret_cast<uint8_t*>(job.buffers->tables.plane);
}

// The two bank registers, read before a block of reads and written back
// after it.
struct Banks {
    uint8_t first;
    uint8_t second;
};

FarPtr bank_register(uint16_t offset)
{
    return FarPtr::at(pc98::kPackedRegisterSegment, offset);
}

Banks read_banks()
{
    Banks banks;
    banks.first = far_read8(bank_register(pc98::kFirstWindowBankOffset));
    banks.second = far_read8(bank_register(pc98::kSecondWindowBankOffset));
    return banks;
}

// One byte stored (a block store of one: no other far store is linked).
void write_bank(uint16_t offset, uint8_t bank)
{
    near_to_far(bank_register(offset), &bank, 1);
}

void write_banks(Banks banks)
{
    write_bank(pc98::kFirstWindowBankOffset, banks.first);
    write_bank(pc98::kSecondWindowBankOffset, banks.second);
}

// Picture line y (0 = top) as a far pointer into the windows: the bank
// that holds its first byte in the first window and the next bank in the
// second, so that the line and the 15 after it, wherever they cross a
// bank's end, lie in one far range from A800:0000 on (a bank's 32 KB and
// 16 lines of 640 bytes fit 64 KB). *shown: the bank in the first window
// so far (a bank number above 15 before the first line).
FarPtr packed_line_at(uint16_t y, uint16_t* shown)
{
    uint32_t start = static_cast<uint32_t>(y) * pc98::kScreenWidth;
    uint16_t bank = static_cast<uint16_t>(start >> 15);
    if (bank != *shown) {
        write_bank(pc98::kFirstWindowBankOffset, static_cast<uint8_t>(bank));
        write_bank(pc98::kSecondWindowBankOffset, static_cast<uint8_t>(bank + 1));
        *shown = bank;
    }
    return FarPtr::at(
        pc98::kPackedWindowSegment, static_cast<uint16_t>(start & (pc98::kPackedBankBytes - 1)));
}
COMPILE_ASSERT(static_cast<uint32_t>(pc98::kPackedBankBytes) + 16ul * pc98::kScreenWidth <= 65536ul,
    sixteen_lines_lie_in_the_two_windows);

// Reads picture line y into line, pc98::kScreenWidth bytes, as
// packed_line_at shows it (its steps again: a call a line is dear for the
// lines of every 8-bit file).
void read_packed_line(uint16_t y, uint8_t* line, uint16_t* shown)
{
    uint32_t start = static_cast<uint32_t>(y) * pc98::kScreenWidth;
    uint16_t bank = static_cast<uint16_t>(start >> 15);
    if (bank != *shown) {
        write_bank(pc98::kFirstWindowBankOffset, static_cast<uint8_t>(bank));
        write_bank(pc98::kSecondWindowBankOffset, static_cast<uint8_t>(bank + 1));
        *shown = bank;
    }
    uint16_t offset = static_cast<uint16_t>(start & (pc98::kPackedBankBytes - 1));
    far_to_near(line, FarPtr::at(pc98::kPackedWindowSegment, offset), pc98::kScreenWidth);
}

const uint16_t kNoBank = 0xFFFF;

// The 256 entries, green, red and blue at AAh, ACh and AEh after the
// colour number at A8h; the number is read first (DOSBox-X reads it back in
// this mode) and put back afterwards, for a program that set it and has not
// written its colour yet.
void read_palette(uint8_t* table)
{
    uint8_t number = port_in8(pc98::kPaletteNumberPort);
    for (uint16_t i = 0; i < kPaletteEntries; ++i, table += 4) {
        port_out8(pc98::kPaletteNumberPort, static_cast<uint8_t>(i));
        table[1] = port_in8(pc98::kPaletteGreenPort);
        table[2] = port_in8(pc98::kPaletteRedPort);
        table[0] = port_in8(pc98::kPaletteBluePort);
        table[3] = 0;
    }
    port_out8(pc98::kPaletteNumberPort, number);
}

// Text colour s (see PackedChoice) as blue, green, red: full intensity, as
// the text display shows it.
void text_rgb(uint16_t s, uint8_t* bgr)
{
    bgr[0] = (s & 4) != 0 ? 0xFF : 0x00;
    bgr[1] = (s & 2) != 0 ? 0xFF : 0x00;
    bgr[2] = (s & 1) != 0 ? 0xFF : 0x00;
}

// The text colours some cell of the screen may draw with, a bit each: all
// but those of cells that draw nothing (a blank space or a hidden pattern,
// with no reverse, underline or bit 4, and no underline running in from
// the cell before). Reads the text screen a row at a time into the band.
uint16_t text_colours_drawn(const PictureJob& job)
{
    const uint16_t kRowBytes = pc98::kScreenColumns * 2;
    uint8_t* codes = reinterpret_cast<uint8_t*>(job.buffers->band_line);
    uint8_t* attributes = codes + kRowBytes;
    uint16_t drawn = 0;
    for (uint16_t row = 0; row < job.rows; ++row) {
        uint16_t k = static_cast<uint16_t>(row * kRowBytes);
        far_to_near(codes, text_screen_codes(k), kRowBytes);
        far_to_near(attributes, text_screen_attributes(k), kRowBytes);
        bool underline_in = false;
        for (uint16_t m = 0; m < kRowBytes; m = static_cast<uint16_t>(m + 2)) {
            uint8_t attribute = attributes[m];
            bool space = codes[m] == kSpace && codes[m + 1] == 0 && job.space_blank;
            bool blank = (attribute & kDrawingBits) == 0 && ((attribute & kShownBit) == 0 || space);
            if (!blank || underline_in) {
                drawn = static_cast<uint16_t>(drawn | 1u << (text_colour_table.index[attribute >> 5] & 7));
            }
            underline_in = (attribute & kUnderlineBit) != 0;
        }
    }
    return drawn;
}

// The loops over the pixels: on DOS packed_lines.asm's for this processor,
// in the simulation these.
#ifdef __WATCOMC__
bool has_386 = false;

// Below the 386 a 16-bit address cannot scale an index by an entry's 4
// bytes: the expansion reads blue, green and red from tables of 256 bytes
// each, laid out after it (packed_lines.asm's T_SPLIT).
const uint16_t kSplitTables = kColourTableSize;
COMPILE_ASSERT(kSplitTables + 3 * kPaletteEntries <= sizeof(static_cast<BandLineTables*>(0)->plane),
    split_tables_fit_the_room);

// On the 386 a 24-bit line without text goes through the same loop with
// cells that show nothing: 80 pointers to zero bytes (one for each cell
// line), after the palette.
const uint16_t kBlankCells = kColourTableSize;
// A cell line up to 19: the 20-row screen's cells are 20 lines.
const uint16_t kBlankCellBytes = 20;

const uint8_t* const* blank_cells(const PictureJob& job)
{
    return reinterpret_cast<const uint8_t* const*>(palette_room(job) + kBlankCells);
}

void lay_out_blank_cells(uint8_t* palette)
{
    const uint8_t** cells = reinterpret_cast<const uint8_t**>(palette + kBlankCells);
    uint8_t* blank = palette + kBlankCells + sizeof(cells[0]) * pc98::kScreenColumns;
    near_fill(blank, 0, kBlankCellBytes);
    for (uint16_t m = 0; m < pc98::kScreenColumns; ++m) {
        cells[m] = blank;
    }
}

void split_palette(uint8_t* palette)
{
    uint8_t* split = palette + kSplitTables;
    for (uint16_t i = 0; i < kPaletteEntries; ++i, palette += 4) {
        split[i] = palette[0];
        split[i + kPaletteEntries] = palette[1];
        split[i + 2 * kPaletteEntries] = palette[2];
    }
}

// The 386's scan marks pairs of pixels: bit (second << 8) | first of a
// table of 65,536 bits (the palette's room, 8 KB), one BTS for two pixels;
// gather_pairs_386 then sets seen for every first and every second of a
// pair marked, and that costs about 8,000 instructions (a picture gathered
// twice: after its first 16 lines and at its end).
const uint16_t kPairTableBytes = 8192;
COMPILE_ASSERT(kPairTableBytes == sizeof(static_cast<BandLineTables*>(0)->plane), the_pairs_fill_the_room);

void clear_marks(uint8_t* room)
{
    if (has_386) {
        near_fill(room, 0, kPairTableBytes);
    }
}

// Marks the indices of count pixels (a multiple of 16) where they lie in
// the windows, read in place (below the 386 one loop, seen itself: 32-bit
// registers would not make it shorter).
void mark_indices(FarPtr pixels, uint16_t count, uint8_t* seen, uint8_t* room, uint8_t*)
{
    if (has_386) {
        mark_pairs_386(pixels.offset, room, count, pixels.segment);
    } else {
        mark_indices_any(pixels.offset, seen, count, pixels.segment);
    }
}

void gather_marks(const uint8_t* room, uint8_t* seen)
{
    if (has_386) {
        gather_pairs_386(room, seen);
    }
}
#else
void clear_marks(uint8_t*) { }

void gather_marks(const uint8_t*, uint8_t*) { }

void mark_indices(FarPtr pixels, uint16_t count, uint8_t* seen, uint8_t*, uint8_t* line)
{
    for (uint16_t k = 0; k < count; k = static_cast<uint16_t>(k + pc98::kScreenWidth)) {
        far_to_near(line, far_add(pixels, k), pc98::kScreenWidth);
        for (uint16_t x = 0; x < pc98::kScreenWidth; ++x) {
            seen[line[x]] = 1;
        }
    }
}

void expand_rgb(const uint8_t* indices, uint8_t* out, const uint8_t* palette)
{
    for (uint16_t x = 0; x < pc98::kScreenWidth; ++x, out += 3) {
        const uint8_t* entry = palette + indices[x] * 4;
        out[0] = entry[0];
        out[1] = entry[1];
        out[2] = entry[2];
    }
}
#endif

uint16_t count_seen(const uint8_t* seen)
{
    uint16_t count = 0;
    for (uint16_t i = 0; i < kPaletteEntries; ++i) {
        count = static_cast<uint16_t>(count + seen[i]);
    }
    return count;
}

// Sets seen[i] (256 bytes) to 1 for every index i the picture's graphics
// pixels take, 0 for the others, until more than most are taken: then the
// rest is not read. They are counted after the first 16 lines and at the
// end: a picture whose first lines leave enough indices is read whole, as
// one that fits must be. The lines are read in place, 16 a call. Answers
// how many are taken (at least most + 1 when it stopped). Uses the
// palette's room (see gather_marks) and the band.
uint16_t mark_used_indices(const PictureJob& job, uint8_t* seen, uint16_t most)
{
    const uint16_t kScanLines = 16;
    uint8_t* line = reinterpret_cast<uint8_t*>(job.buffers->band_line);
    uint8_t* room = palette_room(job);
    near_fill(seen, 0, kPaletteEntries);
    clear_marks(room);
    uint16_t count = 0;
    uint16_t shown = kNoBank;
    Banks banks = read_banks();
    uint16_t height = job.display.height;
    for (uint16_t y = 0; y < height && count <= most;) {
        uint16_t lines = height - y < kScanLines ? static_cast<uint16_t>(height - y) : kScanLines;
        mark_indices(
            packed_line_at(y, &shown), static_cast<uint16_t>(lines * pc98::kScreenWidth), seen, room, line);
        y = static_cast<uint16_t>(y + lines);
        if (y == kScanLines || y == height) {
            gather_marks(room, seen);
            count = count_seen(seen);
        }
    }
    write_banks(banks);
    return count;
}

// Gives every text colour in missing (a bit each) an index no graphics
// pixel takes, its entry of table set to the colour; false when there are
// too few such indices.
bool place_missing_colours(const PictureJob& job, uint16_t missing, uint8_t* table)
{
    uint16_t wanted = 0;
    for (uint16_t s = 0; s < kTextColours; ++s) {
        wanted = static_cast<uint16_t>(wanted + ((missing >> s) & 1));
    }
    // At the band's end: the scan reads its lines into the band's start
    // in the simulation.
    uint8_t* seen = reinterpret_cast<uint8_t*>(job.buffers->band_line) + sizeof(job.buffers->band_line)
        - kPaletteEntries;
    if (mark_used_indices(job, seen, static_cast<uint16_t>(kPaletteEntries - wanted)) + wanted
        > kPaletteEntries) {
        return false;
    }
    uint16_t index = 0;
    for (uint16_t s = 0; s < kTextColours; ++s) {
        if (((missing >> s) & 1) == 0) {
            continue;
        }
        while (seen[index] != 0) {
            ++index;
        }
        packed_choice.text_index[s] = static_cast<uint8_t>(index);
        text_rgb(s, table + index * 4);
        ++index;
    }
    return true;
}

// The text colours in drawn an entry each where the palette already holds
// them exactly; answers those it does not hold.
uint16_t match_text_colours(uint16_t drawn, const uint8_t* palette)
{
    uint16_t missing = 0;
    for (uint16_t s = 0; s < kTextColours; ++s) {
        if (((drawn >> s) & 1) == 0) {
            continue;
        }
        uint8_t bgr[3];
        text_rgb(s, bgr);
        uint16_t i = 0;
        while (i < kPaletteEntries
            && (palette[i * 4] != bgr[0] || palette[i * 4 + 1] != bgr[1] || palette[i * 4 + 2] != bgr[2])) {
            ++i;
        }
        if (i == kPaletteEntries) {
            missing = static_cast<uint16_t>(missing | 1u << s);
        } else {
            packed_choice.text_index[s] = static_cast<uint8_t>(i);
        }
    }
    return missing;
}

// The text over an 8-bit line: each text pixel takes its column's colour
// (its file index in every byte, start_packed_row). The portable loop is
// the simulation's; on DOS text_over_line.asm's loops do it.
#ifdef __WATCOMC__
// This processor's, chosen once a file.
void (*text_over_line)(TextOverLine*) = text_over_line_186;
void choose_loops()
{
    has_386 = processor_has_386_registers();
    text_over_line = has_386 ? text_over_line_386 : text_over_line_186;
}
#else
// A word of two pixels at a time, ((pixels ^ colour) & keep) ^ colour, as
// the planes' line loops merge their text.
void text_over_line(TextOverLine* line)
{
    uint16_t* pixels = reinterpret_cast<uint16_t*>(line->out);
    for (uint16_t m = 0; m < pc98::kScreenColumns; ++m, pixels += 4) {
        uint8_t bits = line->cells[m][line->cell_line];
        if (bits == 0) {
            continue;
        }
        const uint16_t* keep = reinterpret_cast<const uint16_t*>(line->tables->keep[bits]);
        uint16_t colour = static_cast<uint16_t>(line->tables->colours[m]);
        pixels[0] = static_cast<uint16_t>(((pixels[0] ^ colour) & keep[0]) ^ colour);
        pixels[1] = static_cast<uint16_t>(((pixels[1] ^ colour) & keep[1]) ^ colour);
        pixels[2] = static_cast<uint16_t>(((pixels[2] ^ colour) & keep[2]) ^ colour);
        pixels[3] = static_cast<uint16_t>(((pixels[3] ^ colour) & keep[3]) ^ colour);
    }
}
void choose_loops() { }
#endif

bool start_packed_file(PictureJob& job)
{
    const CaptureSettings& settings = job.context->settings;
    BmpHeader& header = job.buffers->header;
    uint16_t height = job.display.height;
    // The text goes over the lines through the line tables' keep table;
    // the palette's room then lies over the planes' tables, which the
    // planes' source works out again.
    if (settings.text_layer) {
        if (job.context->line_tables == 0) {
            build_line_tables(job.buffers->tables, false);
        }
        job.context->line_tables = kKeepTableOnly;
        start_text_picture(job);
    } else if (settings.graphics_layer) {
        job.context->line_tables = 0;
    }
    choose_loops();
    packed_choice.rgb = false;
    packed_choice.graphics = settings.graphics_layer && job.display.graphics_shown;
    for (uint16_t s = 0; s < kTextColours; ++s) {
        // Without graphics the text takes the default table's own entries.
        packed_choice.text_index[s] = static_cast<uint8_t>(s == 0 ? 0 : 0xF8 | s);
    }
    uint8_t* palette = palette_room(job);
    if (!packed_choice.graphics) {
        write_default_colour_table(header.colour_table);
    } else {
        read_palette(palette);
        near_copy(header.colour_table, palette, kColourTableSize);
        // Which colours the text draws matters only for those the palette
        // lacks (the screen is read for it only then).
        uint16_t missing = settings.text_layer ? match_text_colours(0xFF, palette) : 0;
        if (missing != 0) {
            missing = static_cast<uint16_t>(missing & text_colours_drawn(job));
        }
        if (missing != 0) {
            packed_choice.rgb = !place_missing_colours(job, missing, header.colour_table);
            // The 386's scan marked its pairs over the palette: the room
            // holds the file's colour table again.
            near_copy(palette, header.colour_table, kColourTableSize);
        }
    }
#ifdef __WATCOMC__
    // The 24-bit lines' loops read these beside the palette, whichever
    // file the lines go to.
    if (packed_choice.rgb) {
        if (has_386) {
            lay_out_blank_cells(palette);
        } else {
            split_palette(palette);
        }
    }
#endif
    // With -png (the one sink with a start of its own) the PNG part takes
    // the file from here, the colour table as chosen (it is after this
    // part: only its start is reached, through the sink).
    if (job.sink->start != 0) {
        packed_choice.to_png = true;
        return job.sink->start(job);
    }
    if (packed_choice.rgb) {
        job.sink = &rgb_bmp_sink;
        uint32_t rgb_bytes = picture_bytes(height, 15);
        build_bmp_headers(&header, 0, rgb_bytes, height);
        header.file.pixel_offset = kColourTableOffset;
        header.file.file_size = rgb_bytes + kColourTableOffset;
        header.info.bits_per_pixel = 24;
        header.info.colours_used = 0;
        header.info.colours_important = 0;
        return job.file->put_near(job.file->target, &header, kColourTableOffset);
    }
    // The headers of every 8-bit file, their colours important (42) too:
    // with -rle the sink puts them again as they are built there.
    uint16_t compression = job.sink->compression;
    uint32_t index_bytes = compression == 0 ? picture_bytes(height, 5) : 0;
    build_bmp_headers(&header, compression, index_bytes, height);
    return put_bmp_sectors(job);
}

// The row as the planes' source starts it (its text laid out); in an 8-bit
// file each column's text colour then becomes its index in the file.
void start_packed_row(PictureJob& job, int16_t row, BandRow* band)
{
    start_band_row(job, row, band);
    if (band->cells == 0 || packed_choice.rgb) {
        return;
    }
    uint32_t* colours = job.buffers->tables.colours;
    // The word by hand: a 32-bit multiply is a call in 16-bit code.
    for (uint16_t m = 0; m < pc98::kScreenColumns; ++m) {
        uint16_t index = packed_choice.text_index[colours[m] & 7];
        uint16_t word = static_cast<uint16_t>(index | index << 8);
        colours[m] = word | static_cast<uint32_t>(word) << 16;
    }
}

// An 8-bit line as blue, green, red pixels through the palette, then the
// text of cell line e over them in its own colours (on the 386 in one pass:
// a column with text takes each pixel from the palette or the text).
void build_rgb_line(
    const PictureJob& job, const uint8_t* const* cells, uint16_t e, const uint8_t* indices, uint8_t* out)
{
#ifdef __WATCOMC__
    TextOverLine line;
    line.out = out;
    line.cells = cells;
    line.tables = &job.buffers->tables;
    line.cell_line = e;
    if (has_386) {
        if (cells == 0) {
            line.cells = blank_cells(job);
        }
        rgb_line_386(&line);
        return;
    }
    expand_rgb_186(indices, out, palette_room(job));
    if (cells != 0) {
        text_over_rgb_186(&line);
    }
#else
    expand_rgb(indices, out, palette_room(job));
    if (cells == 0) {
        return;
    }
    const uint32_t* colours = job.buffers->tables.colours;
    for (uint16_t m = 0; m < pc98::kScreenColumns; ++m, out += 24) {
        uint8_t bits = cells[m][e];
        if (bits == 0) {
            continue;
        }
        uint8_t bgr[3];
        text_rgb(static_cast<uint16_t>(colours[m] & 7), bgr);
        for (uint8_t* pixel = out; bits != 0; pixel += 3, bits = static_cast<uint8_t>(bits << 1)) {
            if ((bits & 0x80) != 0) {
                pixel[0] = bgr[0];
                pixel[1] = bgr[1];
                pixel[2] = bgr[2];
            }
        }
    }
#endif
}

void build_packed_lines(
    const PictureJob& job, const BandRow& band, uint16_t first, uint16_t count, bool top_down, uint8_t* out)
{
    uint16_t shown = kNoBank;
    Banks banks = read_banks();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t e = static_cast<uint16_t>(first + i);
        if (!top_down) {
            e = static_cast<uint16_t>(band.lines - 1 - e);
        }
        uint16_t y = static_cast<uint16_t>(band.row * band.lines + e);
        if (packed_choice.rgb) {
            // Only with graphics: the index line behind the line it makes.
            uint8_t* indices = out + kRgbLineBytes;
            read_packed_line(y, indices, &shown);
            build_rgb_line(job, band.cells, e, indices, out);
            out += kRgbLineBytes;
            continue;
        }
        if (packed_choice.graphics) {
            read_packed_line(y, out, &shown);
        } else {
            near_fill(out, 0, pc98::kScreenWidth);
        }
        if (band.cells != 0) {
            // Field by field: wpp builds an aggregate from a copy of a
            // template first.
            TextOverLine line;
            line.out = out;
            line.cells = band.cells;
            line.tables = &job.buffers->tables;
            line.cell_line = e;
            text_over_line(&line);
        }
        out += pc98::kScreenWidth;
    }
    if (shown != kNoBank) {
        write_banks(banks);
    }
}

bool put_rgb_line(PictureJob& job, const uint8_t* lines)
{
    return job.file->put_near(job.file->target, lines, kRgbLineBytes);
}

bool nothing_more(PictureJob&)
{
    return true;
}

}

bool packed_screen_on()
{
    return (far_read8(FarPtr::at(pc98::kWorkAreaSegment, pc98::kPackedModeOffset)) & pc98::kPackedModeBit)
        != 0;
}

const PictureSource packed_picture_source = { &start_packed_file, &start_packed_row, &build_packed_lines };
const LineSink rgb_bmp_sink = { 1, 0, &put_rgb_line, &nothing_more, 0, false };
