#include "pictake/picture.h"

#include "pictake/band.h"
#include "pictake/bmp.h"
#include "pictake/palette.h"
#include "pictake/scratch/buffers.h"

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
    return job.file->put_near(job.file->target, &header, kBmpHeaderSize);
}

bool write_picture(PictureJob& job, const LineSink& sink)
{
    if (!(sink.start != 0 ? sink.start(job) : put_bmp_header(job, sink.compression))) {
        return false;
    }
    start_band_picture(job);
    uint8_t* lines = reinterpret_cast<uint8_t*>(job.buffers->band_line);
    const int16_t rows = static_cast<int16_t>(job.context->rows);
    for (int16_t k = 0; k < rows; ++k) {
        BandRow band;
        start_band_row(job, sink.top_down ? k : static_cast<int16_t>(rows - 1 - k), &band);
        for (uint16_t first = 0; first < band.lines; first = static_cast<uint16_t>(first + sink.lines)) {
            build_band_lines(job, band, first, sink.lines, sink.top_down, lines);
            if (!sink.take(job, lines)) {
                return false;
            }
        }
    }
    return sink.finish(job);
}
