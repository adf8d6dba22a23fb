// One file's picture: a source of picture lines (the screen's graphics
// planes and text, pictake/band.h; the PC-9821's packed 256-colour pixels
// and text, pictake/packed/packed.h) walked row by row, bottom line first,
// into a line sink (the plain BMP, the BI_RLE8 BMP, the 24-bit BMP) that
// puts the file's bytes.
#pragma once

#include "pictake/capture_context.h"
#include "pictake/screen.h"

#include <stdint.h>

struct BandRow;
struct CaptureBuffers;
struct LineSink;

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
    // The picture's lines are display.height (400, or 480 on the 31 kHz
    // screen): every part of the file that depends on them reads them
    // there. rows: the text rows, pc98::kTallScreenRows (16-line cells) on
    // the 480-line screen, else the context's (write_bmp sets it).
    uint16_t rows;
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
    // The file's sink: the one write_picture is given, unless the source's
    // start chose another (the packed source's 24-bit one).
    const LineSink* sink;
};

// A kind of file the lines go into. The walker builds lines lines at the
// buffers' band_line, one after another in the file's order, then hands
// them to take; after the last, finish. Each sink is a file of its own
// (bmp_sink.cpp, rle8_sink.cpp, png/). compression: the information
// header's (0 for none), whose sizes are those of the plain picture, or 0
// until finish puts them. A file that is no BMP has a start of its own,
// called before the first line instead of the BMP header, and takes the
// picture's lines top first (top_down): the BMP's go bottom first.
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

// A source of picture lines, as the walker calls it: start_file first (it
// may choose another sink in the job, and puts the file's header: true when
// it went), start_row for each text row from the bottom one up, then
// build_lines for lines first to first + count - 1 of the row (0 = the
// row's bottom line), count lines of the sink's bytes at out on. Each is a
// file of its own: band.cpp (its start_file here: the header, then
// start_band_picture), packed/packed.cpp.
struct PictureSource {
    bool (*start_file)(PictureJob& job);
    void (*start_row)(PictureJob& job, int16_t row, BandRow* band);
    void (*build_lines)(const PictureJob& job, const BandRow& band, uint16_t first, uint16_t count,
        bool top_down, uint8_t* out);
};
extern const PictureSource band_picture_source;

// Where bytes of the file wait for the next put, kCarryBytes right before
// the band (pictake/scratch/buffers.h): first the header's last ones.
uint8_t* header_carry(PictureJob& job);
// Puts the 1078 header bytes of the screen's planes (the headers for the
// sink's compression and the default colour table with the palette sources
// applied) as put_bmp_sectors does.
bool put_bmp_header(PictureJob& job);
// The planes' colour table for the file (256 entries of blue, green, red,
// 0): the default table with the palette sources applied, as the BMP header
// and the PNG's palette both hold it.
void fill_colour_table(const PictureJob& job, uint8_t* table);
// Puts the 8-bit header built in the buffers' header: its whole sectors,
// true when they went; its last kCarryBytes are left at header_carry for
// the sink's first put.
bool put_bmp_sectors(PictureJob& job);
// Puts the whole file: the source started, the BMP header (or the sink's
// own start), the lines in the sink's order (a BMP's bottom row and line
// first, a top_down sink's top first), then what the sink puts at the end. Stops at the first put that fails;
// true when all went.
bool write_picture(PictureJob& job, const PictureSource& source, const LineSink& sink);
