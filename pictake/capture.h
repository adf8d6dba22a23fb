// One capture: the next file name, and save_screen, which writes the screen
// into that file as a BMP.
#pragma once

#include "pictake/screen.h"
#include "pictake/settings.h"
#include "platform/far.h"

#include <stdint.h>

// What a capture needs: the settings from the command line, then what
// run_capture sets up before the first capture. Not changed while the
// hotkey is hooked, except file_counter and fourth_plane.
struct CaptureContext {
    CaptureSettings settings;
    ScreenGeometry geometry;
    FontCellInfo font_cells;
    // The running number of the next file, 0 to 99 between saves. Signed
    // 16-bit: next_capture_name lets it reach 100 before it wraps it.
    int16_t file_counter;
    // Whether the screen being saved is in sixteen-colour mode
    // (fourth_plane_answers): looked at once for each file by save_screen.
    bool fourth_plane;
};

const uint16_t kFileNameSize = 80;

// Builds the next free name into buffer (kFileNameSize bytes) and moves the
// counter on. Answers false when the name left there is still taken (every
// name was tried).
bool next_capture_name(CaptureContext& context, char* buffer);
// Where the bytes of a BMP file go, in order, from near memory: the header,
// then the picture's lines a band at a time (with -rle, encoded lines). A
// put answers false when not every byte went. put_over_start puts bytes
// again over the first ones put: with -rle the headers, once the picture's
// size is known.
struct BmpSink {
    bool (*put_near)(void* target, const void* bytes, uint16_t count);
    bool (*put_over_start)(void* target, const void* bytes, uint16_t count);
    void* target;
};
// A sink into the open DOS file *handle (INT 21h 40h; INT 21h 42h back to
// the start for put_over_start). A full disk is no DOS error, the write
// just stops short: that counts as a failed put too.
BmpSink dos_file_sink(uint16_t* handle);

// Puts the 1078 header bytes: the headers and the default colour table with
// the palette sources applied; true when they went.
bool write_bmp_header(const CaptureContext& context, const BmpSink& sink);
// Puts the whole picture: the header, then the lines of every text row from
// the bottom row up (put_band), as the display shows it at that moment
// (read_display_state), the fourth plane looked at first (fourth_plane);
// with -rle, the lines BI_RLE8-encoded and then the headers again with the
// sizes. Stops at the first put that fails; true when all went.
bool write_bmp(CaptureContext& context, const BmpSink& sink);
// Writes one BMP file from the text and graphics screens; true when the file
// was created and every write succeeded. Reports its own failure, and
// deletes the file of a save that failed after creating it, so that no
// truncated picture is left looking like a capture.
bool save_screen(CaptureContext& context);
