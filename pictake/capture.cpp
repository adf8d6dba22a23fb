#include "pictake/capture.h"

#include "pictake/band.h"
#include "pictake/bmp.h"
#include "pictake/console_text.h"
#include "pictake/graphics.h"
#include "pictake/palette.h"
#include "pictake/scratch/buffers.h"
#include "platform/files.h"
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
    put_console_text("file ");
    put_console_text(file_name);
    put_console_text(what);
}

bool put_near_to_file(void* target, const void* bytes, uint16_t count)
{
    uint16_t written = 0;
    return dos_write_near(*static_cast<uint16_t*>(target), bytes, count, &written) == 0 && written == count;
}

bool put_far_to_file(void* target, FarPtr bytes, uint16_t count)
{
    uint16_t written = 0;
    return dos_write_far(*static_cast<uint16_t*>(target), bytes, count, &written) == 0 && written == count;
}

}

BmpSink dos_file_sink(uint16_t* handle)
{
    BmpSink sink;
    sink.put_near = &put_near_to_file;
    sink.put_far = &put_far_to_file;
    sink.target = handle;
    return sink;
}

bool write_bmp_header(const CaptureContext& context, const BmpSink& sink)
{
    build_bmp_header(&capture_buffers.header, context.geometry);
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
    const ScreenGeometry& geometry = context.geometry;
    for (int16_t row = static_cast<int16_t>(geometry.rows - 1); row >= 0; --row) {
        build_band(context, row);
        if (!sink.put_far(sink.target, context.band_buffer, geometry.band_size)) {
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
    bool written = write_bmp(context, dos_file_sink(&file_handle));
    dos_close_file(file_handle);
    if (!written) {
        print_file_message(" write error\n");
        // What was written is no picture: a full floppy would otherwise
        // collect one such file a press.
        dos_delete_file(file_name);
    }
    return written;
}
