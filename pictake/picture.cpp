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

bool put_bmp_header(PictureJob& job)
{
    BmpHeader& header = job.buffers->header;
    uint16_t compression = job.sink->compression;
    // The plain picture's size is known now (two constants: shorter than
    // wpp's 32-bit product); a compressed one's when it has been put.
    const uint32_t kPlainSize = static_cast<uint32_t>(pc98::kScreenWidth) * pc98::kScreenHeight;
    const uint32_t kTallPlainSize = static_cast<uint32_t>(pc98::kScreenWidth) * pc98::kTallScreenHeight;
    uint32_t plain_size = job.display.height == pc98::kTallScreenHeight ? kTallPlainSize : kPlainSize;
    build_bmp_headers(&header, compression, compression == 0 ? plain_size : 0, job.display.height);
    fill_colour_table(job, header.colour_table);
    return put_bmp_sectors(job);
}

void fill_colour_table(const PictureJob& job, uint8_t* table)
{
    write_default_colour_table(table);
    // Both palette sources are read afresh for every file; a resident
    // palette replaces what the analog palette put there.
    if (analog_palette_present(job.fourth_plane)) {
        load_analog_palette(table);
    }
    if (job.context->settings.resident_palette) {
        apply_resident_palette(table);
    }
}

bool put_bmp_sectors(PictureJob& job)
{
    // Its whole sectors now, the rest with the sink's first put.
    uint8_t* header = reinterpret_cast<uint8_t*>(&job.buffers->header);
    rt::memcpy(header_carry(job), header + kHeaderSectorBytes, kCarryBytes);
    return job.file->put_near(job.file->target, header, kHeaderSectorBytes);
}

namespace {

bool start_band_file(PictureJob& job)
{
    if (!(job.sink->start != 0 ? job.sink->start(job) : put_bmp_header(job))) {
        return false;
    }
    start_band_picture(job);
    return true;
}

}

const PictureSource band_picture_source = { &start_band_file, &start_band_row, &build_band_lines };

bool write_picture(PictureJob& job, const PictureSource& source, const LineSink& chosen)
{
    job.sink = &chosen;
    if (!source.start_file(job)) {
        return false;
    }
    const LineSink& sink = *job.sink;
    uint8_t* lines = reinterpret_cast<uint8_t*>(job.buffers->band_line);
    const int16_t rows = static_cast<int16_t>(job.rows);
    for (int16_t k = 0; k < rows; ++k) {
        BandRow band;
        source.start_row(job, sink.top_down ? k : static_cast<int16_t>(rows - 1 - k), &band);
        for (uint16_t first = 0; first < band.lines; first = static_cast<uint16_t>(first + sink.lines)) {
            source.build_lines(job, band, first, sink.lines, sink.top_down, lines);
            if (!sink.take(job, lines)) {
                return false;
            }
        }
    }
    return sink.finish(job);
}
