#include "pictake/capture.h"

#include "pictake/console_text.h"
#include "pictake/graphics.h"
#include "pictake/graphics_page.h"
#include "pictake/packed/packed.h"
#include "pictake/scratch/buffers.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "runtime/string.h"
#include "runtime/write_access.h"

COMPILE_ASSERT(sizeof(CaptureBuffers) >= 2 * kTextPlaneBytes, the_scratch_room_holds_the_text_screen);

namespace {

// Static storage of save_screen (the header is in the capture's buffers): it runs
// inside the hotkey handler, on a small stack, so nothing large lives in its
// frame.
char file_name[kFileNameSize];
uint16_t file_handle;

// "file ", the whole name as built, then what went wrong. The text screen
// is kept over the line tables first (when the hotkey handler armed the
// keeper).
void print_file_message(CaptureContext& context, const char* what)
{
    keep_text_screen_for_message(reinterpret_cast<uint8_t*>(capture_buffers_at));
    context.line_tables = 0;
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

// The packed part is called only where it is kept.
bool packed_screen(const CaptureContext& context)
{
    return context.packed_part && packed_screen_on();
}

}

FileSink dos_file_sink(uint16_t* handle)
{
    FileSink sink;
    sink.put_near = &put_near_to_file;
    sink.put_over_start = &put_over_start_of_file;
    sink.target = handle;
    return sink;
}

bool write_bmp(CaptureContext& context, const FileSink& sink)
{
    PictureJob job;
    job.context = &context;
    job.buffers = capture_buffers_at;
    job.file = &sink;
    // What the display shows now: every picture reads it afresh.
    job.display = read_display_state();
    // 30 rows of 16-line cells at 480 lines, for either source.
    job.rows = job.display.height == pc98::kTallScreenHeight ? pc98::kTallScreenRows : context.rows;
    job.gathered = 0;
    job.size = 0;
    // The PNG part (pictake/png/) is kept resident only with -png: its sink
    // is reached through this test alone.
    const LineSink* lines = &plain_bmp_sink;
    if (context.settings.png) {
        lines = &png_sink;
    } else if (context.settings.rle) {
        lines = &rle8_bmp_sink;
    }
    // In 256-colour mode E000h is no plane.
    job.fourth_plane = false;
    const PictureSource* source = &packed_picture_source;
    if (!packed_screen(context)) {
        // Read, never written: see fourth_plane_answers.
        job.fourth_plane = fourth_plane_answers(job.display.height);
        source = &band_picture_source;
    }
    return write_picture(job, *source, *lines);
}

bool next_capture_name(CaptureContext& context, char* buffer)
{
    rt::write_access::Answer access;
    for (;;) {
        rt::copy_bounded(buffer, kFileNameSize, context.settings.base_name);
        char digits[] = { static_cast<char>('0' + (context.file_counter / 10) % 10),
            static_cast<char>('0' + context.file_counter % 10), 0 };
        rt::append_bounded(buffer, kFileNameSize, digits);
        // Each kind of file is numbered among its own: a .PNG save looks
        // for the next free .PNG name, whatever .bmp files lie beside it.
        rt::append_bounded(buffer, kFileNameSize, context.settings.png ? ".PNG" : ".bmp");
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
        print_file_message(context, " can't open\n");
        return false;
    }
    // The picture (and the fourth-plane test) from the page on the screen;
    // the program's access page back before anything else happens. Port
    // A6h means nothing in 256-colour mode, and is not written there.
    const uint8_t access_page = packed_screen(context) ? kAccessPageKept : reach_shown_page();
    bool written = write_bmp(context, dos_file_sink(&file_handle));
    restore_access_page(access_page);
    dos_close_file(file_handle);
    if (!written) {
        print_file_message(context, " write error\n");
        // What was written is no picture: a full floppy would otherwise
        // collect one such file a press.
        dos_delete_file(file_name);
    }
    return written;
}
