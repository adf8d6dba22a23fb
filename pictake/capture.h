// One capture: the next file name, and save_screen, which writes the screen
// into that file as a BMP (or a PNG).
#pragma once

#include "pictake/capture_context.h"
#include "pictake/picture.h"

#include <stdint.h>

const uint16_t kFileNameSize = 80;

// Builds the next free name into buffer (kFileNameSize bytes): the base
// name, two digits and .bmp, or .PNG with -png; and moves the counter on.
// Answers false when the name left there is still taken (every name was
// tried).
bool next_capture_name(CaptureContext& context, char* buffer);
// A sink into the open DOS file *handle (INT 21h 40h; INT 21h 42h back to
// the start for put_over_start). A full disk is no DOS error, the write
// just stops short: that counts as a failed put too.
FileSink dos_file_sink(uint16_t* handle);

// Puts the whole picture into sink (write_picture): the screen's lines into
// the plain BMP, with -rle the BI_RLE8 one, with -png a PNG file (the
// settings never hold both), as the display shows it at that moment
// (read_display_state), in the colour mode the fourth plane shows
// (fourth_plane_answers). Stops at the first put that fails; true when all
// went.
bool write_bmp(CaptureContext& context, const FileSink& sink);
// Writes one picture file (BMP, or PNG with -png) from the text and
// graphics screens; true when the file was created and every write
// succeeded. Reports its own failure, and deletes the file of a save that
// failed after creating it, so that no truncated picture is left looking
// like a capture.
bool save_screen(CaptureContext& context);
