// The capture's large buffers, in one object. PICTAKE lays them at start-up
// over the resident parts the run does not keep and over the start-up code
// (dos/pictake_overlay.asm): that code has run and returned before a
// capture writes any of it.
#pragma once

#include "pictake/bmp.h"
#include "platform/band_line.h"
#include "platform/pc98.h"

#include <stdint.h>

// Eight neighbouring pixels, one colour table index a byte, in memory order:
// left holds pixels 0 to 3, right pixels 4 to 7.
struct EightPixels {
    uint32_t left;
    uint32_t right;
};

// One text row as the band lines read it: the text bits of column m on cell
// line e (0 = top) are cells[m][e], bit 7 - i set where pixel i of the cell
// shows the text colour; the colour of column m (its table index in every
// byte) is tables.colours[m]. A plain glyph is read where the glyph cache
// holds it; every other cell (reverse, lines, a full-width character, its
// two columns a left and a right pattern byte a line) is laid out in
// laid_out[m].
const uint16_t kMaxCellHeight = kCellColumnBytes;
struct TextRow {
    uint8_t laid_out[pc98::kScreenColumns][kMaxCellHeight];
    const uint8_t* cells[pc98::kScreenColumns];
};

// The lines of the band written to the file with one DOS write: every text
// row (16 or 20 lines) is a whole number of them. More lines a write cost
// 640 bytes of resident memory each; fewer cost DOS calls (400 / this a
// picture).
const uint16_t kBandLines = 4;

// A real DOS writes whole sectors of a file straight to the disk, and copies
// a part sector through its buffers (a read first where the sector holds
// bytes already): the sinks start every put on a sector of the file and put
// whole sectors but the last. The header fills two sectors and 54 bytes of a
// third; those 54 bytes wait in the carry, right before the band, and go out
// with the band's first sectors (a band is five whole sectors), whose last
// 54 bytes wait there for the next band, and so on.
const uint16_t kSectorBytes = 512;
const uint16_t kHeaderSectorBytes = kBmpHeaderSize - kBmpHeaderSize % kSectorBytes;
const uint16_t kCarryBytes = kBmpHeaderSize % kSectorBytes;
COMPILE_ASSERT(kBandLines* pc98::kScreenWidth % kSectorBytes == 0, a_band_is_whole_sectors);
// The carry's room: the band stays on a paragraph after it.
const uint16_t kCarryRoom = (kCarryBytes + 15) / 16 * 16;

struct CaptureBuffers {
    // First, at the start of the room (on a paragraph, as the band after
    // them). Worked out by the first capture that needs them and kept
    // (CaptureContext::line_tables; the text screen kept for a message at
    // interrupt time goes over them, see screen.h).
    BandLineTables tables;
    // The header is written before any row is laid out.
    union {
        TextRow text_row;
        BmpHeader header;
    };
    // The bytes put_bmp_header and the plain BMP leave for the next put, in
    // its last kCarryBytes, right before the band.
    uint8_t carry[kCarryRoom];
    // The band's lines as they are built, eight pixels a cell column, until
    // they are written; each line on a paragraph (platform/band_line.h).
    // Until the row's first line is built, the text layout keeps the row's
    // character and attribute bytes in the first line (with -rle the other
    // lines gather the encoded lines meanwhile).
    EightPixels band_line[kBandLines * pc98::kScreenColumns];
};
// Where they are: PICTAKE's start-up lays them after the last resident part
// the run keeps (pictake/startup/memory_layout.h), the host build has
// storage of its own.
extern CaptureBuffers* capture_buffers_at;
