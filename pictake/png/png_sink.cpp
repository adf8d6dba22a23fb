#include "pictake/png/png_sink.h"

#include "pictake/palette.h"
#include "pictake/png/checksum.h"
#include "pictake/png/deflate.h"
#include "pictake/png/palette_map.h"
#include "pictake/scratch/buffers.h"
#include "runtime/string.h"

namespace {

const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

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

bool take_lines(PictureJob& job, const uint8_t* lines)
{
    PngScratch& s = png_scratch;
    // The lines above the band's first two, from the band before.
    const uint8_t* before = s.lines_taken >= 1 ? s.above[0] : 0;
    const uint8_t* before_two = s.lines_taken >= 2 ? s.above[1] : 0;
    for (uint16_t i = 0; i < kBandLines; ++i) {
        const uint8_t* line = lines + i * pc98::kScreenWidth;
        const uint8_t* above = i >= 1 ? line - pc98::kScreenWidth : before;
        const uint8_t* above_two = i >= 2 ? line - 2 * pc98::kScreenWidth : i == 1 ? before : before_two;
        if (!deflate_line(job, line, above, above_two)) {
            return false;
        }
    }
    rt::memcpy(s.above[1], lines + (kBandLines - 2) * pc98::kScreenWidth, pc98::kScreenWidth);
    rt::memcpy(s.above[0], lines + (kBandLines - 1) * pc98::kScreenWidth, pc98::kScreenWidth);
    // The band's lines are encoded: the band is the build's room.
    if (s.lines_taken % kBlockLines == 0 && s.lines_taken < pc98::kScreenHeight) {
        return deflate_next_block(job, reinterpret_cast<uint8_t*>(job.buffers->band_line));
    }
    return true;
}

// The stream's end, the last IDAT chunk, then IEND.
bool end_file(PictureJob& job)
{
    if (!deflate_end(job) || !put_idat(job)) {
        return false;
    }
    uint8_t end[kChunkHeadSize + kChunkCrcSize];
    return put_chunk(job, end, "IEND", 0);
}

}

bool put_full_idat(PictureJob& job)
{
    // What passed the room goes to the next chunk: the CRC is written over
    // it.
    PngScratch& s = png_scratch;
    uint8_t* past = s.chunk + kChunkHeadSize + kIdatRoom;
    uint16_t count = static_cast<uint16_t>(s.chunk_count - kIdatRoom);
    uint8_t kept[kChunkOverflow];
    rt::memcpy(kept, past, count);
    s.chunk_count = 0;
    if (!put_chunk(job, s.chunk, "IDAT", kIdatRoom)) {
        return false;
    }
    rt::memcpy(s.chunk + kChunkHeadSize, kept, count);
    s.chunk_count = count;
    return true;
}

bool put_png_start(PictureJob& job, BmpHeader& header)
{
    // Signature, IHDR (13 bytes of data) and PLTE built in the colour
    // table's entries 32 to 248, which no palette entry comes from.
    const uint16_t kIhdrData = 13;
    const uint16_t kPaletteBytes = kPngPaletteEntries * 3;
    const uint16_t kStartSize = sizeof(kSignature) + kChunkHeadSize + kIhdrData + kChunkCrcSize
        + kChunkHeadSize + kPaletteBytes + kChunkCrcSize;
    uint8_t* start = header.colour_table + 32 * 4;
    crc32_prepare();
    COMPILE_ASSERT(32 * 4 + kStartSize <= 249 * 4, the_files_start_fits_among_the_unused_entries);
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
    put_be32(plte, kPaletteBytes);
    rt::memcpy(plte + 4, "PLTE", 4);
    // Blue, green, red, 0 in the table; red, green, blue in the file.
    uint8_t* entry = plte + kChunkHeadSize;
    for (uint16_t i = 0; i < kPngPaletteEntries; ++i) {
        const uint8_t* source = header.colour_table + png_palette_sources[i] * 4;
        entry[0] = source[2];
        entry[1] = source[1];
        entry[2] = source[0];
        entry += 3;
    }
    put_be32(entry, crc32_update(kCrcStart, plte + 4, kPaletteBytes + 4) ^ kCrcStart);
    if (!put(job, start, kStartSize)) {
        return false;
    }
    png_scratch.chunk_count = 0;
    deflate_start();
    return true;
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
