#include "pictake/capture.h"

#include "pictake/band.h"
#include "pictake/bmp.h"
#include "pictake/console_text.h"
#include "pictake/graphics.h"
#include "pictake/graphics_page.h"
#include "pictake/palette.h"
#include "pictake/rle8.h"
#include "pictake/scratch/buffers.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "runtime/string.h"
#include "runtime/write_access.h"

namespace {

// Static storage of save_screen (the header is in capture_buffers): it runs
// inside the hotkey handler, on a small stack, so nothing large lives in its
// frame.
char file_name[kFileNameSize];
uint16_t file_handle;

// "file ", the whole name as built, then what went wrong.
void print_file_message(const char* what)
{
    keep_text_screen_for_message();
    put_console_text("file ");
    put_console_text(file_name);
    put_console_text(what);
}

bool put_near_to_file(void* target, const void* bytes, uint16_t count)
{
    uint16_t written = 0;
    return dos_write_near(*static_cast<uint16_t*>(target), bytes, count, &written) == 0 && written == count;
}

bool put_over_start_of_file(void* target, const void* bytes, uint16_t count)
{
    return dos_seek_from_start(*static_cast<uint16_t*>(target), 0) == 0
        && put_near_to_file(target, bytes, count);
}

// BI_RLE8 in the information header's compression field.
const uint32_t kCompressionRle8 = 1;

// Each line is built in the band's first line and encoded into its other
// lines, where the encoded lines gather until the next might not fit: the
// encoding takes no memory of its own.
COMPILE_ASSERT((kBandLines - 1) * kGraphicsWidth >= RLE8_LINE_BOUND(kGraphicsWidth) + RLE8_END_OF_BITMAP_SIZE,
    an_encoded_line_fits_the_bands_other_lines);

// The BI_RLE8 picture, line by line from the bottom row up, each line ended
// by its end-of-line code and the last by end-of-bitmap; a put whenever the
// gathered lines might leave no room for the next. Then the headers again,
// with the sizes (they do not depend on the palette).
bool write_rle_picture(const CaptureContext& context, const DisplayState& display, const BmpSink& sink)
{
    uint8_t* line = reinterpret_cast<uint8_t*>(capture_buffers.band_line);
    uint8_t* codes = line + kGraphicsWidth;
    const uint16_t kRoom = (kBandLines - 1) * kGraphicsWidth;
    const uint16_t kLineBound = RLE8_LINE_BOUND(kGraphicsWidth) + RLE8_END_OF_BITMAP_SIZE;
    const ScreenGeometry& geometry = context.geometry;
    uint32_t size = 0;
    uint16_t gathered = 0;
    for (int16_t row = static_cast<int16_t>(geometry.rows - 1); row >= 0; --row) {
        BandRow band;
        start_band_row(context, display, row, &band);
        for (uint16_t k = 0; k < band.lines; ++k) {
            build_band_lines(band, k, 1, line);
            if (gathered + kLineBound > kRoom) {
                if (!sink.put_near(sink.target, codes, gathered)) {
                    return false;
                }
                gathered = 0;
            }
            uint16_t count = rle8_encode_line(line, geometry.width, codes + gathered);
            if (row == 0 && k == band.lines - 1) {
                count = static_cast<uint16_t>(count + rle8_end_of_bitmap(codes + gathered + count));
            }
            gathered = static_cast<uint16_t>(gathered + count);
            size += count;
        }
    }
    if (gathered != 0 && !sink.put_near(sink.target, codes, gathered)) {
        return false;
    }
    BmpHeader& header = capture_buffers.header;
    build_bmp_header(&header, geometry);
    header.file.file_size = size + kBmpHeaderSize;
    header.info.compression = kCompressionRle8;
    header.info.image_size = size;
    return sink.put_over_start(sink.target, &header, kColourTableOffset);
}

}

BmpSink dos_file_sink(uint16_t* handle)
{
    BmpSink sink;
    sink.put_near = &put_near_to_file;
    sink.put_over_start = &put_over_start_of_file;
    sink.target = handle;
    return sink;
}

bool write_bmp_header(const CaptureContext& context, const BmpSink& sink)
{
    build_bmp_header(&capture_buffers.header, context.geometry);
    if (context.settings.rle) {
        // The sizes are put when the picture has been.
        capture_buffers.header.file.file_size = 0;
        capture_buffers.header.info.compression = kCompressionRle8;
        capture_buffers.header.info.image_size = 0;
    }
    // Both palette sources are read afresh for every file; a resident
    // palette replaces what the analog palette put there.
    uint8_t* colour_table = capture_buffers.header.colour_table;
    if (analog_palette_present(context.fourth_plane)) {
        load_analog_palette(colour_table);
    }
    if (context.settings.resident_palette) {
        apply_resident_palette(colour_table);
    }
    return sink.put_near(sink.target, &capture_buffers.header, kBmpHeaderSize);
}

bool write_bmp(CaptureContext& context, const BmpSink& sink)
{
    // Read, never written: see fourth_plane_answers.
    context.fourth_plane = fourth_plane_answers();
    if (!write_bmp_header(context, sink)) {
        return false;
    }
    // What the display shows now: every picture reads it afresh.
    const DisplayState display = read_display_state();
    if (context.settings.rle) {
        return write_rle_picture(context, display, sink);
    }
    const ScreenGeometry& geometry = context.geometry;
    for (int16_t row = static_cast<int16_t>(geometry.rows - 1); row >= 0; --row) {
        if (!put_band(context, display, row, sink)) {
            return false;
        }
    }
    return true;
}

bool next_capture_name(CaptureContext& context, char* buffer)
{
    rt::write_access::Answer access;
    for (;;) {
        rt::copy_bounded(buffer, kFileNameSize, context.settings.base_name);
        char digits[] = { static_cast<char>('0' + (context.file_counter / 10) % 10),
            static_cast<char>('0' + context.file_counter % 10), 0 };
        rt::append_bounded(buffer, kFileNameSize, digits);
        rt::append_bounded(buffer, kFileNameSize, ".bmp");
        ++context.file_counter;
        // At most 101 - k names in one call: k to 99, then 00 once more.
        access = rt::test_write_access(buffer);
        if (access != rt::write_access::Taken || context.file_counter > 100) {
            break;
        }
    }
    while (context.file_counter >= 100) {
        context.file_counter = static_cast<int16_t>(context.file_counter - 100);
    }
    return access != rt::write_access::Taken;
}

bool save_screen(CaptureContext& context)
{
    // A name found taken is not created: not every DOS refuses to truncate
    // a read-only file (DOSBox-X's does not).
    if (!next_capture_name(context, file_name) || dos_create_file(file_name, 0, &file_handle) != 0) {
        print_file_message(" can't open\n");
        return false;
    }
    // The picture (and the fourth-plane test) from the page on the screen;
    // the program's access page back before anything else happens.
    const uint8_t access_page = reach_shown_page();
    bool written = write_bmp(context, dos_file_sink(&file_handle));
    restore_access_page(access_page);
    dos_close_file(file_handle);
    if (!written) {
        print_file_message(" write error\n");
        // What was written is no picture: a full floppy would otherwise
        // collect one such file a press.
        dos_delete_file(file_name);
    }
    return written;
}
