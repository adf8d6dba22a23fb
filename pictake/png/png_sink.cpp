#include "pictake/png/png_sink.h"

#include "pictake/packed/packed.h"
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
    if (s.lines_taken % kBlockLines == 0 && s.lines_taken < job.display.height) {
        return deflate_next_block(job, reinterpret_cast<uint8_t*>(job.buffers->band_line));
    }
    return true;
}

// A 24-bit line as the packed source builds it for the BMP, blue, green,
// red a pixel: made red, green, blue in place, then kept as the next
// line's line above once it is encoded.
bool take_rgb_line(PictureJob& job, const uint8_t* built)
{
    PngScratch& s = png_scratch;
    uint8_t* line = const_cast<uint8_t*>(built);
    for (uint16_t x = 0; x < kRgbLineBytes; x = static_cast<uint16_t>(x + 3)) {
        uint8_t blue = line[x];
        line[x] = line[x + 2];
        line[x + 2] = blue;
    }
    if (!deflate_rgb_line(job, line, s.lines_taken >= 1 ? s.above[0] : 0)) {
        return false;
    }
    rt::memcpy(s.above[0], line, kRgbLineBytes);
    if (s.lines_taken % kRgbBlockLines == 0 && s.lines_taken < job.display.height) {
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

namespace {

// The signature, IHDR (13 bytes of data) and, for a palette image, PLTE of
// entries colours (24: the planes' palette_map.h; 256: the whole colour
// table; 0: a 24-bit image, no PLTE) from the colour table (blue, green,
// red, 0 an entry) in header, which it overwrites, in one put; then the
// zlib stream started. The planes' PLTE is gathered among the entries 32
// to 248, which no palette entry comes from; the whole table's goes over
// the table itself, an entry at a time from the first (each read before
// its bytes are written over), the signature and IHDR over the end of the
// information header in front of it.
bool start_file(PictureJob& job, BmpHeader& header, uint16_t entries)
{
    const uint16_t kIhdrData = 13;
    const uint16_t kFront = sizeof(kSignature) + kChunkHeadSize + kIhdrData + kChunkCrcSize + kChunkHeadSize;
    const uint16_t palette_bytes = static_cast<uint16_t>(entries * 3);
    uint8_t* palette = header.colour_table + (entries == kPngPaletteEntries ? 32 * 4 + kFront : 0);
    COMPILE_ASSERT(32 * 4 + kFront + kPngPaletteEntries * 3 + kChunkCrcSize <= 249 * 4,
        the_planes_start_fits_among_the_unused_entries);
    COMPILE_ASSERT(kFront <= kColourTableOffset, the_start_fits_in_front_of_the_colour_table);
    uint8_t* start = palette - kFront;
    crc32_prepare();
    rt::memcpy(start, kSignature, sizeof(kSignature));
    uint8_t* ihdr = start + sizeof(kSignature);
    uint8_t* data = ihdr + kChunkHeadSize;
    put_be32(data, pc98::kScreenWidth);
    put_be32(data + 4, job.display.height);
    data[8] = 8; // bits a sample
    data[9] = entries != 0 ? 3 : 2; // colour type: palette, or red, green, blue
    data[10] = 0; // deflate
    data[11] = 0; // the adaptive filters
    data[12] = 0; // no interlace
    put_be32(ihdr, kIhdrData);
    rt::memcpy(ihdr + 4, "IHDR", 4);
    put_be32(data + kIhdrData, crc32_update(kCrcStart, ihdr + 4, kIhdrData + 4) ^ kCrcStart);
    uint16_t start_size = sizeof(kSignature) + kChunkHeadSize + kIhdrData + kChunkCrcSize;
    if (entries != 0) {
        uint8_t* plte = palette - kChunkHeadSize;
        put_be32(plte, palette_bytes);
        rt::memcpy(plte + 4, "PLTE", 4);
        // Blue, green, red, 0 in the table; red, green, blue in the file.
        uint8_t* entry = palette;
        for (uint16_t i = 0; i < entries; ++i) {
            const uint8_t* source
                = header.colour_table + (entries == kPngPaletteEntries ? png_palette_sources[i] : i) * 4;
            uint8_t blue = source[0];
            uint8_t green = source[1];
            entry[0] = source[2];
            entry[1] = green;
            entry[2] = blue;
            entry += 3;
        }
        put_be32(
            entry, crc32_update(kCrcStart, plte + 4, static_cast<uint16_t>(palette_bytes + 4)) ^ kCrcStart);
        start_size = static_cast<uint16_t>(kFront + palette_bytes + kChunkCrcSize);
    }
    if (!put(job, start, start_size)) {
        return false;
    }
    png_scratch.chunk_count = 0;
    deflate_start(entries != kPngPaletteEntries);
    return true;
}

// The 24-bit picture's sink: its start is never called (put_png_header
// chooses it).
const LineSink rgb_sink = { 1, 0, &take_rgb_line, &end_file, &put_png_header, true };

}

bool put_png_start(PictureJob& job, BmpHeader& header)
{
    return start_file(job, header, kPngPaletteEntries);
}

bool put_png_header(PictureJob& job)
{
    BmpHeader& header = job.buffers->header;
    // The 256-colour screen's source has chosen its colour table and kind.
    if (packed_choice.to_png) {
        packed_choice.to_png = false;
        if (packed_choice.rgb) {
            job.sink = &rgb_sink;
            return start_file(job, header, 0);
        }
        return start_file(job, header, kAllLiterals);
    }
    fill_colour_table(job, header.colour_table);
    return put_png_start(job, header);
}

const LineSink png_sink = { kBandLines, 0, &take_lines, &end_file, &put_png_header, true };
