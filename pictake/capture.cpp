#include "pictake/capture.h"

#include "pictake/band.h"
#include "pictake/console_text.h"
#include "pictake/graphics.h"
#include "pictake/palette.h"
#include "pictake/resident.h"
#include "pictake/rle8.h"
#include "pictake/settings.h"
#include "platform/files.h"
#include "platform/memblocks.h"
#include "platform/memory.h"
#include "runtime/path.h"
#include "runtime/string.h"

ScreenGeometry screen_geometry;
FontCellInfo font_cell_info;
FarPtr band_buffer;
FarPtr text_snapshot;
int16_t file_counter;

namespace {

struct ColourEntry {
    uint8_t index;
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};

// The entries that are not black. 16 to 31 are the graphics colours, which
// the palette sources may replace; 0, 7 and 249 to 255 are the text colours.
constexpr ColourEntry kColourEntries[] = {
    {1, 0x00, 0x00, 0x80},
    {2, 0x00, 0x80, 0x00},
    {3, 0x00, 0x80, 0x80},
    {4, 0x80, 0x00, 0x00},
    {5, 0x80, 0x00, 0x80},
    {6, 0x80, 0x80, 0x00},
    {7, 0xC0, 0xC0, 0xC0},
    {8, 0xC0, 0xDC, 0xC0},
    {9, 0xF0, 0xC8, 0xA4},
    {17, 0x80, 0x00, 0x00},
    {18, 0x00, 0x00, 0x80},
    {19, 0x80, 0x00, 0x80},
    {20, 0x00, 0x80, 0x00},
    {21, 0x80, 0x80, 0x00},
    {22, 0x00, 0x80, 0x80},
    {23, 0x80, 0x80, 0x80},
    {24, 0xC0, 0xC0, 0xC0},
    {25, 0xF0, 0x00, 0x00},
    {26, 0x00, 0x00, 0xF0},
    {27, 0xF0, 0x00, 0xF0},
    {28, 0x00, 0xF0, 0x00},
    {29, 0xF0, 0xF0, 0x00},
    {30, 0x00, 0xF0, 0xF0},
    {31, 0xF0, 0xF0, 0xF0},
    {246, 0xF0, 0xFB, 0xFF},
    {247, 0xA4, 0xA0, 0xA0},
    {248, 0x80, 0x80, 0x80},
    {249, 0x00, 0x00, 0xFF},
    {250, 0x00, 0xFF, 0x00},
    {251, 0x00, 0xFF, 0xFF},
    {252, 0xFF, 0x00, 0x00},
    {253, 0xFF, 0x00, 0xFF},
    {254, 0xFF, 0xFF, 0x00},
    {255, 0xFF, 0xFF, 0xFF},
};

// Static storage of save_screen: it runs inside the hotkey handler, on a
// small stack, so nothing large lives in its frame.
char file_name[kFileNameSize];
uint8_t header_buffer[kBmpHeaderSize];
uint16_t file_handle;

void put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    put16(at, static_cast<uint16_t>(value));
    put16(at + 2, static_cast<uint16_t>(value >> 16));
}

// "file ", the whole name as built, then what went wrong.
void print_file_message(const char* what)
{
    put_console_text("file ");
    put_console_text(file_name);
    put_console_text(what);
}

// A write counts as failed when DOS reports an error, and also when it
// writes fewer bytes than asked: that is how DOS tells of a full disk.
bool write_near_fully(const void* data, uint16_t count)
{
    uint16_t written = 0;
    return dos_write_near(file_handle, data, count, &written) == 0 && written == count;
}

bool write_far_fully(FarPtr data, uint16_t count)
{
    uint16_t written = 0;
    return dos_write_far(file_handle, data, count, &written) == 0 && written == count;
}

// The BI_RLE8 picture. Each line is encoded from the band builder's line
// buffer into the colour table's part of the header buffer (written to the
// file by then; in PICTAKE.COM the text row's layout shares that memory,
// dos/pictake.ld, and is not needed once its band is built), so that the
// encoding takes no memory of its own.
const uint16_t kRleCodesRoom = kBmpHeaderSize - kColourTableOffset;
const uint16_t kRleLineRoom = sizeof(band_line_pixels);
typedef char rle_line_codes_fit[kRleCodesRoom >= RLE8_LINE_BOUND(kGraphicsWidth) + RLE8_END_OF_BITMAP_SIZE ? 1 : -1];
typedef char rle_line_fits[kRleLineRoom >= kGraphicsWidth ? 1 : -1];

// Writes the picture band by band, bottom row first, each line ended by its
// end-of-line code and the last by end-of-bitmap. The encoded lines are
// gathered at the start of the band, in front of the lines not yet encoded,
// and written when the next would reach into them and at the band's end:
// one write a band unless the band hardly compresses. Answers the size of
// the encoded picture, or 0 after a failed write.
uint32_t write_rle_picture()
{
    uint8_t* line = reinterpret_cast<uint8_t*>(band_line_pixels);
    uint8_t* codes = header_buffer + kColourTableOffset;
    uint16_t width = screen_geometry.width;
    uint16_t stride = screen_geometry.stride;
    uint16_t lines = font_cell_info.single_height;
    uint32_t size = 0;
    for (int16_t row = static_cast<int16_t>(screen_geometry.rows - 1); row >= 0; --row) {
        build_band(row);
        uint16_t gathered = 0;
        for (uint16_t k = 0; k < lines; ++k) {
            far_to_near(line, far_add(band_buffer, static_cast<uint16_t>(k * stride)), width);
            uint16_t count = rle8_encode_line(line, width, codes);
            if (row == 0 && k == lines - 1) {
                count = static_cast<uint16_t>(count + rle8_end_of_bitmap(codes + count));
            }
            // Band lines k + 1 on are still to be read.
            uint16_t unread = static_cast<uint16_t>((k + 1) * stride);
            if (gathered != 0 && gathered + count > unread) {
                if (!write_far_fully(band_buffer, gathered)) {
                    return 0;
                }
                gathered = 0;
            }
            if (count > unread) {
                // Only the first line of a band, when it does not compress.
                if (!write_near_fully(codes, count)) {
                    return 0;
                }
            } else {
                near_to_far(far_add(band_buffer, gathered), codes, count);
                gathered = static_cast<uint16_t>(gathered + count);
            }
            size += count;
        }
        if (gathered != 0 && !write_far_fully(band_buffer, gathered)) {
            return 0;
        }
    }
    return size;
}

// The two sizes known only now, written over the header's first 54 bytes,
// which are built again (they do not depend on the palette).
bool complete_rle_header(uint32_t picture_size)
{
    build_bmp_header(header_buffer);
    put32(header_buffer + 2, picture_size + kBmpHeaderSize);
    put32(header_buffer + 34, picture_size);
    return dos_seek_from_start(file_handle, 0) == 0 && write_near_fully(header_buffer, kColourTableOffset);
}

// The uncompressed picture: one write a band.
bool write_raw_picture()
{
    for (int16_t row = static_cast<int16_t>(screen_geometry.rows - 1); row >= 0; --row) {
        build_band(row);
        if (!write_far_fully(band_buffer, screen_geometry.band_size)) {
            return false;
        }
    }
    return true;
}

void copy_text_screen_to_snapshot()
{
    far_copy(text_snapshot, far_ptr(kTextVramSegment, 0), kTextPlaneBytes);
    far_copy(far_add(text_snapshot, kTextPlaneBytes), far_ptr(kTextVramSegment, kTextAttributeOffset),
             kTextPlaneBytes);
}

}

void write_default_colour_table(uint8_t* table)
{
    rt::memset(table, 0, kColourTableSize);
    for (const ColourEntry& entry : kColourEntries) {
        table[entry.index * 4 + 0] = entry.blue;
        table[entry.index * 4 + 1] = entry.green;
        table[entry.index * 4 + 2] = entry.red;
    }
}

int16_t text_screen_rows()
{
    return (far_read8(far_ptr(0x0000, 0x053C)) & 0x01) != 0 ? 20 : 25;
}

int16_t fill_font_cell_info(FontCellInfo* info)
{
    uint8_t height = text_screen_rows() == 20 ? 20 : 16;
    info->single_height = height;
    info->single_width = 8;
    info->double_height = height;
    info->double_width = 16;
    return 1;
}

FarPtr alloc_dos_block(uint32_t bytes)
{
    uint16_t paragraphs = static_cast<uint16_t>((bytes + 15) / 16);
    uint16_t segment = 0;
    if (dos_allocate(paragraphs, &segment) != 0) {
        return far_ptr(0, 0);
    }
    return far_ptr(segment, 0);
}

void free_dos_block(FarPtr block)
{
    if (!far_is_null(block)) {
        dos_free(block.segment);
    }
}

int16_t next_capture_name(char* buffer)
{
    rt::WriteAccess access;
    for (;;) {
        rt::copy_bounded(buffer, kFileNameSize, capture_settings.base_name);
        char digits[] = {static_cast<char>('0' + (file_counter / 10) % 10),
                         static_cast<char>('0' + file_counter % 10), 0};
        rt::append_bounded(buffer, kFileNameSize, digits);
        rt::append_bounded(buffer, kFileNameSize, ".bmp");
        ++file_counter;
        // At most 101 - k names in one call: k to 99, then 00 once more.
        access = rt::test_write_access(buffer);
        if (access != rt::WriteAccess::Taken || file_counter > 100) {
            break;
        }
    }
    while (file_counter >= 100) {
        file_counter = static_cast<int16_t>(file_counter - 100);
    }
    return access == rt::WriteAccess::Taken ? 0 : 1;
}

void build_bmp_header(uint8_t* header)
{
    rt::memset(header, 0, kBmpHeaderSize);
    // 32-bit products: 640 * 400 does not fit 16 bits.
    uint32_t picture_size = static_cast<uint32_t>(screen_geometry.stride) * screen_geometry.height;
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, picture_size + kBmpHeaderSize);
    put32(header + 10, kBmpHeaderSize);
    put32(header + 14, 40);
    put32(header + 18, screen_geometry.width);
    put32(header + 22, screen_geometry.height);
    put16(header + 26, 1);
    put16(header + 28, 8);
    put32(header + 34, picture_size);
    put32(header + 46, 256);
    put32(header + 50, 42);
    if (capture_settings.rle != 0) {
        // BI_RLE8; the sizes are written when the picture has been.
        put32(header + 2, 0);
        put32(header + 30, 1);
        put32(header + 34, 0);
    }
    write_default_colour_table(header + kColourTableOffset);
}

int16_t write_bmp_header(uint16_t handle)
{
    build_bmp_header(header_buffer);
    // Both palette sources are read afresh for every file; a resident
    // palette replaces what the analog palette put there.
    uint8_t* colour_table = header_buffer + kColourTableOffset;
    if (analog_palette_present() != 0) {
        load_analog_palette(colour_table);
    }
    if (capture_settings.resident_palette != 0) {
        apply_resident_palette(colour_table);
    }
    // A full disk is no DOS error: the write just stops short.
    uint16_t written = 0;
    if (dos_write_near(handle, header_buffer, kBmpHeaderSize, &written) != 0 || written != kBmpHeaderSize) {
        return 0;
    }
    return 1;
}

int16_t save_screen()
{
    // A name found taken is not created: not every DOS refuses to truncate
    // a read-only file (DOSBox-X's does not).
    if (next_capture_name(file_name) == 0 || dos_create_file(file_name, 0, &file_handle) != 0) {
        print_file_message(" can't open\n");
        return 0;
    }
    if (write_bmp_header(file_handle) == 0) {
        print_file_message(" write error\n");
        dos_close_file(file_handle);
        return 0;
    }
    bool written;
    if (capture_settings.rle != 0) {
        uint32_t picture_size = write_rle_picture();
        written = picture_size != 0 && complete_rle_header(picture_size);
    } else {
        written = write_raw_picture();
    }
    if (!written) {
        print_file_message(" write error\n");
        dos_close_file(file_handle);
        return 0;
    }
    dos_close_file(file_handle);
    return 1;
}

int16_t run_capture()
{
    screen_geometry.columns = 80;
    screen_geometry.rows = static_cast<uint16_t>(text_screen_rows());
    fill_font_cell_info(&font_cell_info);
    screen_geometry.width = static_cast<uint16_t>(font_cell_info.single_width * screen_geometry.columns);
    screen_geometry.height = static_cast<uint16_t>(font_cell_info.single_height * screen_geometry.rows);
    screen_geometry.stride = static_cast<uint16_t>((screen_geometry.width + 3) & ~3u);
    screen_geometry.band_size = static_cast<uint16_t>(font_cell_info.single_height * screen_geometry.stride);

    band_buffer = alloc_dos_block(screen_geometry.band_size);
    if (far_is_null(band_buffer)) {
        put_console_text("イメージ展開バッファ(");
        put_console_number(screen_geometry.band_size);
        put_console_text(" byte)を確保できませんでした.\r\n");
        return 0;
    }
    text_snapshot = alloc_dos_block(kTextSnapshotSize);
    if (far_is_null(text_snapshot)) {
        put_console_text("画面コピーバッファ(");
        put_console_number(kTextSnapshotSize);
        put_console_text(" byte)を確保できませんでした.\r\n");
        free_dos_block(band_buffer);
        band_buffer = far_ptr(0, 0);
        return 0;
    }

    int16_t result;
    if (capture_settings.resident != 0) {
        result = run_resident_shell();
    } else {
        copy_text_screen_to_snapshot();
        result = save_screen();
    }
    free_dos_block(text_snapshot);
    free_dos_block(band_buffer);
    text_snapshot = far_ptr(0, 0);
    band_buffer = far_ptr(0, 0);
    return result;
}
