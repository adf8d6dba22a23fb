// The BI_RLE8 BMP: each line encoded as it is built, the encoded lines
// gathered and put whenever the next might not fit, then the headers again
// with the sizes.
#include "pictake/bmp.h"
#include "pictake/picture.h"
#include "pictake/rle8.h"
#include "pictake/scratch/buffers.h"

namespace {

// BI_RLE8 in the information header's compression field.
const uint16_t kCompressionRle8 = 1;

// Each line is built in the band's first line and encoded into its other
// lines, where the encoded lines gather until the next might not fit: the
// encoding takes no memory of its own.
const uint16_t kRoom = (kBandLines - 1) * pc98::kScreenWidth;
const uint16_t kLineBound = RLE8_LINE_BOUND(pc98::kScreenWidth) + RLE8_END_OF_BITMAP_SIZE;
COMPILE_ASSERT(kRoom >= kLineBound, an_encoded_line_fits_the_bands_other_lines);

uint8_t* gathered_codes(PictureJob& job)
{
    return reinterpret_cast<uint8_t*>(job.buffers->band_line) + pc98::kScreenWidth;
}

bool put_gathered(PictureJob& job)
{
    return job.file->put_near(job.file->target, gathered_codes(job), job.gathered);
}

bool encode_line(PictureJob& job, const uint8_t* line)
{
    if (job.gathered + kLineBound > kRoom) {
        if (!put_gathered(job)) {
            return false;
        }
        job.gathered = 0;
    }
    uint16_t count = rle8_encode_line(line, pc98::kScreenWidth, gathered_codes(job) + job.gathered);
    job.gathered = static_cast<uint16_t>(job.gathered + count);
    job.size += count;
    return true;
}

// The end-of-bitmap code after the last line (the bound left room for it),
// what is gathered, then the headers with the sizes (they do not depend on
// the palette).
bool end_picture(PictureJob& job)
{
    uint16_t count = rle8_end_of_bitmap(gathered_codes(job) + job.gathered);
    job.gathered = static_cast<uint16_t>(job.gathered + count);
    job.size += count;
    if (!put_gathered(job)) {
        return false;
    }
    BmpHeader& header = job.buffers->header;
    build_bmp_headers(&header, kCompressionRle8, job.size);
    return job.file->put_over_start(job.file->target, &header, kColourTableOffset);
}

}

const LineSink rle8_bmp_sink = { 1, kCompressionRle8, &encode_line, &end_picture, 0, false };
