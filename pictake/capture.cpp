#include "pictake/capture.h"

#include "pictake/band.h"
#include "pictake/console_text.h"
#include "pictake/palette.h"
#include "pictake/resident.h"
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
const ColourEntry kColourEntries[] = {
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

void copy_text_screen_to_snapshot()
{
    far_copy(text_snapshot, FarPtr::at(kTextVramSegment, 0), kTextPlaneBytes);
    far_copy(far_add(text_snapshot, kTextPlaneBytes), FarPtr::at(kTextVramSegment, kTextAttributeOffset),
             kTextPlaneBytes);
}

}

void write_default_colour_table(uint8_t* table)
{
    rt::memset(table, 0, kColourTableSize);
    for (uint16_t i = 0; i < sizeof(kColourEntries) / sizeof(kColourEntries[0]); ++i) {
        const ColourEntry& entry = kColourEntries[i];
        table[entry.index * 4 + 0] = entry.blue;
        table[entry.index * 4 + 1] = entry.green;
        table[entry.index * 4 + 2] = entry.red;
    }
}

int16_t text_screen_rows()
{
    return (far_read8(FarPtr::at(0x0000, 0x053C)) & 0x01) != 0 ? 20 : 25;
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
        return FarPtr::at(0, 0);
    }
    return FarPtr::at(segment, 0);
}

void free_dos_block(FarPtr block)
{
    if (!far_is_null(block)) {
        dos_free(block.segment);
    }
}

int16_t next_capture_name(char* buffer)
{
    rt::write_access::Answer access;
    for (;;) {
        rt::copy_bounded(buffer, kFileNameSize, capture_settings.base_name);
        char digits[] = {static_cast<char>('0' + (file_counter / 10) % 10),
                         static_cast<char>('0' + file_counter % 10), 0};
        rt::append_bounded(buffer, kFileNameSize, digits);
        rt::append_bounded(buffer, kFileNameSize, ".bmp");
        ++file_counter;
        // At most 101 - k names in one call: k to 99, then 00 once more.
        access = rt::test_write_access(buffer);
        if (access != rt::write_access::Taken || file_counter > 100) {
            break;
        }
    }
    while (file_counter >= 100) {
        file_counter = static_cast<int16_t>(file_counter - 100);
    }
    return access == rt::write_access::Taken ? 0 : 1;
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
    for (int16_t row = static_cast<int16_t>(screen_geometry.rows - 1); row >= 0; --row) {
        build_band(row);
        uint16_t written = 0;
        if (dos_write_far(file_handle, band_buffer, screen_geometry.band_size, &written) != 0 ||
            written != screen_geometry.band_size) {
            print_file_message(" write error\n");
            dos_close_file(file_handle);
            return 0;
        }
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
        band_buffer = FarPtr::at(0, 0);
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
    text_snapshot = FarPtr::at(0, 0);
    band_buffer = FarPtr::at(0, 0);
    return result;
}
