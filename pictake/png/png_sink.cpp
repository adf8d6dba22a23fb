#include "pictake/png/png_sink.h"

#include "pictake/palette.h"
#include "pictake/png/checksum.h"
#include "pictake/scratch/buffers.h"
#include "runtime/string.h"

namespace {

const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
const uint16_t kPaletteEntries = 256;
// The stream's bytes a line: its filter type, then its pixels.
const uint16_t kStreamLine = pc98::kScreenWidth + 1;
const uint8_t kFilterNone = 0;

void put_be32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

bool put(PictureJob& job, const void* bytes, uint16_t count)
{
    job.size += count;
    return job.file->put_near(job.file->target, bytes, count);
}

// Fills in the length and type in front of count data bytes at chunk and
// the CRC after them, and puts the whole chunk.
bool put_chunk(PictureJob& job, uint8_t* chunk, const char* type, uint16_t count)
{
    put_be32(chunk, count);
    rt::memcpy(chunk + 4, type, 4);
    uint32_t crc = crc32_update(kCrcStart, chunk + 4, static_cast<uint16_t>(count + 4));
    put_be32(chunk + kChunkHeadSize + count, crc ^ kCrcStart);
    return put(job, chunk, static_cast<uint16_t>(count + kChunkHeadSize + kChunkCrcSize));
}

// The IDAT chunk filled so far, if it holds anything.
bool put_idat(PictureJob& job)
{
    PngScratch& s = png_scratch;
    if (s.chunk_count == 0) {
        return true;
    }
    uint16_t count = s.chunk_count;
    s.chunk_count = 0;
    return put_chunk(job, s.chunk, "IDAT", count);
}

// Appends count bytes to the stream, putting each chunk as it fills.
bool emit_bytes(PictureJob& job, const uint8_t* bytes, uint16_t count)
{
    PngScratch& s = png_scratch;
    while (count != 0) {
        uint16_t piece = static_cast<uint16_t>(kIdatRoom - s.chunk_count);
        if (piece > count) {
            piece = count;
        }
        rt::memcpy(s.chunk + kChunkHeadSize + s.chunk_count, bytes, piece);
        s.chunk_count = static_cast<uint16_t>(s.chunk_count + piece);
        bytes += piece;
        count = static_cast<uint16_t>(count - piece);
        if (s.chunk_count == kIdatRoom && !put_idat(job)) {
            return false;
        }
    }
    return true;
}

// A stored block of one line: the block's header byte (not final, type 0),
// its length and the length's complement, the filter byte, then the pixels.
bool store_line(PictureJob& job, const uint8_t* line)
{
    const uint8_t kHead[6] = { 0, kStreamLine & 0xFF, kStreamLine >> 8,
        static_cast<uint8_t>(~kStreamLine & 0xFF), static_cast<uint8_t>(~kStreamLine >> 8), kFilterNone };
    PngScratch& s = png_scratch;
    s.adler = adler32_update(s.adler, kHead + 5, 1);
    s.adler = adler32_update(s.adler, line, pc98::kScreenWidth);
    return emit_bytes(job, kHead, sizeof(kHead)) && emit_bytes(job, line, pc98::kScreenWidth);
}

bool take_lines(PictureJob& job, const uint8_t* lines)
{
    PngScratch& s = png_scratch;
    for (uint16_t i = 0; i < kBandLines; ++i) {
        const uint8_t* line = lines + i * pc98::kScreenWidth;
        if (!store_line(job, line)) {
            return false;
        }
        ++s.lines_taken;
    }
    rt::memcpy(s.line_above, lines + (kBandLines - 1) * pc98::kScreenWidth, pc98::kScreenWidth);
    return true;
}

// The final block (an empty stored one), the Adler-32, the last IDAT chunk,
// then IEND.
bool end_file(PictureJob& job)
{
    uint8_t tail[5 + 4] = { 1, 0, 0, 0xFF, 0xFF };
    put_be32(tail + 5, png_scratch.adler);
    if (!emit_bytes(job, tail, sizeof(tail)) || !put_idat(job)) {
        return false;
    }
    uint8_t end[kChunkHeadSize + kChunkCrcSize];
    return put_chunk(job, end, "IEND", 0);
}

}

bool put_png_start(PictureJob& job, BmpHeader& header)
{
    // The palette in place, blue-green-red-0 to red-green-blue: each entry
    // moves to an offset no later than its own.
    uint8_t* table = header.colour_table;
    for (uint16_t i = 0; i < kPaletteEntries; ++i) {
        uint8_t blue = table[i * 4];
        uint8_t green = table[i * 4 + 1];
        uint8_t red = table[i * 4 + 2];
        table[i * 3] = red;
        table[i * 3 + 1] = green;
        table[i * 3 + 2] = blue;
    }
    // Signature, IHDR (13 bytes of data) and PLTE's length and type just
    // before the palette, in the header's first bytes.
    const uint16_t kIhdrData = 13;
    const uint16_t kLead = sizeof(kSignature) + kChunkHeadSize + kIhdrData + kChunkCrcSize;
    uint8_t* start = table - kLead - kChunkHeadSize;
    rt::memcpy(start, kSignature, sizeof(kSignature));
    uint8_t* ihdr = start + sizeof(kSignature);
    uint8_t* data = ihdr + kChunkHeadSize;
    put_be32(data, pc98::kScreenWidth);
    put_be32(data + 4, pc98::kScreenHeight);
    data[8] = 8; // bits a pixel
    data[9] = 3; // colour type: palette
    data[10] = 0; // deflate
    data[11] = 0; // the adaptive filters
    data[12] = 0; // no interlace
    put_be32(ihdr, kIhdrData);
    rt::memcpy(ihdr + 4, "IHDR", 4);
    put_be32(data + kIhdrData, crc32_update(kCrcStart, ihdr + 4, kIhdrData + 4) ^ kCrcStart);
    uint8_t* plte = ihdr + kChunkHeadSize + kIhdrData + kChunkCrcSize;
    const uint16_t kPaletteBytes = kPaletteEntries * 3;
    put_be32(plte, kPaletteBytes);
    rt::memcpy(plte + 4, "PLTE", 4);
    put_be32(table + kPaletteBytes, crc32_update(kCrcStart, plte + 4, kPaletteBytes + 4) ^ kCrcStart);
    if (!put(job, start, kLead + kChunkHeadSize + kPaletteBytes + kChunkCrcSize)) {
        return false;
    }
    PngScratch& s = png_scratch;
    s.adler = kAdlerStart;
    s.bit_buffer = 0;
    s.bit_count = 0;
    s.chunk_count = 0;
    s.lines_taken = 0;
    // The zlib header: deflate with a 2,048-byte window (no match reaches
    // further back), the check bits that make it a multiple of 31.
    const uint8_t kZlibHeader[2] = { 0x38, 0x11 };
    return emit_bytes(job, kZlibHeader, sizeof(kZlibHeader));
}

bool put_png_header(PictureJob& job)
{
    BmpHeader& header = job.buffers->header;
    write_default_colour_table(header.colour_table);
    if (analog_palette_present(job.fourth_plane)) {
        load_analog_palette(header.colour_table);
    }
    if (job.context->settings.resident_palette) {
        apply_resident_palette(header.colour_table);
    }
    return put_png_start(job, header);
}

const LineSink png_sink = { kBandLines, 0, &take_lines, &end_file, &put_png_header, true };
