// One file's picture: a source of picture lines (today the screen's
// graphics planes and text, pictake/band.h) walked row by row, bottom line
// first, into a line sink (the plain BMP, the BI_RLE8 BMP) that puts the
// file's bytes.
#pragma once

#include "pictake/capture_context.h"
#include "pictake/screen.h"

#include <stdint.h>

struct CaptureBuffers;

// Where the bytes of a file go, in order, from near memory: the header, then
// the picture's lines as the line sink makes them. A put answers false when
// not every byte went. put_over_start puts bytes again over the first ones
// put: with -rle the headers, once the picture's size is known.
struct FileSink {
    bool (*put_near)(void* target, const void* bytes, uint16_t count);
    bool (*put_over_start)(void* target, const void* bytes, uint16_t count);
    void* target;
};

// One file's job, handed from the walker to the source and the sink: set up
// by write_bmp for each file, read afresh each time.
struct PictureJob {
    CaptureContext* context;
    // The capture's large buffers (pictake/scratch/buffers.h): the line
    // tables, the text row, the lines being built and the sink's bytes.
    CaptureBuffers* buffers;
    const FileSink* file;
    // What the display shows now.
    DisplayState display;
    // The file's colour mode: sixteen colours (fourth_plane_answers).
    bool fourth_plane;
    // The source's: the lines come from the platform's line loop
    // (line_loop_available, asked once a file); the space's glyph is blank
    // (a row of spaces shows nothing).
    bool line_loop;
    bool space_blank;
    // The sink's: bytes gathered for the next put, and the picture's bytes
    // so far (those gathered included).
    uint16_t gathered;
    uint32_t size;
};

// A kind of file the lines go into. The walker builds lines lines at the
// buffers' band_line, one after another in the file's order, then hands
// them to take; after the last, finish. Each sink is a file of its own
// (bmp_sink.cpp, rle8_sink.cpp, png/). compression: the information
// header's (0 for none), whose sizes are those of the plain picture, or 0
// until finish puts them. A file that is no BMP has a start of its own,
// called before the first line instead of the BMP header, and takes the
// picture's lines top first (top_down): the BMP's go bottom first. The two
// come last, so that a BMP sink's initialiser leaves them null and false.
struct LineSink {
    uint16_t lines;
    uint16_t compression;
    bool (*take)(PictureJob& job, const uint8_t* lines);
    bool (*finish)(PictureJob& job);
    bool (*start)(PictureJob& job);
    bool top_down;
};
extern const LineSink plain_bmp_sink;
extern const LineSink rle8_bmp_sink;
// pictake/png/: kept resident only with -png.
extern const LineSink png_sink;

// Puts the 1078 header bytes: the headers for that compression and the
// default colour table with the palette sources applied; true when they
// went.
bool put_bmp_header(PictureJob& job, uint16_t compression);
// Puts the whole file: the header (the sink's start, or the BMP header),
// the lines of every text row from the bottom row up, each row's bottom
// line first (top_down: from the top row down, each row's top line first),
// then what the sink puts at the end. Stops at the first put that fails;
// true when all went.
bool write_picture(PictureJob& job, const LineSink& sink);
