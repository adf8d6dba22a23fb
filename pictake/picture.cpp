#include "pictake/picture.h"

#include "pictake/band.h"
#include "pictake/bmp.h"
#include "pictake/palette.h"
#include "pictake/scratch/buffers.h"
#include "runtime/string.h"

uint8_t* header_carry(PictureJob& job)
{
    return reinterpret_cast<uint8_t*>(job.buffers->band_line) - kCarryBytes;
}

bool put_bmp_header(PictureJob& job, uint16_t compression)
{
    BmpHeader& header = job.buffers->header;
    // The plain picture's size is known now; a compressed one's when it has
    // been put.
    const uint32_t kPlainSize = static_cast<uint32_t>(pc98::kScreenWidth) * pc98::kScreenHeight;
    build_bmp_headers(&header, compression, compression == 0 ? kPlainSize : 0);
    write_default_colour_table(header.colour_table);
    // Both palette sources are read afresh for every file; a resident
    // palette replaces what the analog palette put there.
    if (analog_palette_present(job.fourth_plane)) {
        load_analog_palette(header.colour_table);
    }
    if (job.context->settings.resident_palette) {
        apply_resident_palette(header.colour_table);
    }
    // Its whole sectors now, the rest with the sink's first put.
    rt::memcpy(header_carry(job), reinterpret_cast<uint8_t*>(&header) + kHeaderSectorBytes, kCarryBytes);
    return job.file->put_near(job.file->target, &header, kHeaderSectorBytes);
}

bool write_picture(PictureJob& job, const LineSink& sink)
{
    if (!put_bmp_header(job, sink.compression)) {
        return false;
    }
    start_band_picture(job);
    uint8_t* lines = reinterpret_cast<uint8_t*>(job.buffers->band_line);
    for (int16_t row = static_cast<int16_t>(job.context->rows - 1); row >= 0; --row) {
        BandRow band;
        start_band_row(job, row, &band);
        for (uint16_t first = 0; first < band.lines; first = static_cast<uint16_t>(first + sink.lines)) {
            build_band_lines(job, band, first, sink.lines, lines);
            if (!sink.take(job, lines)) {
                return false;
            }
        }
    }
    return sink.finish(job);
}
