// The plain BMP: the lines as they are built, kBandLines a put.
#include "pictake/picture.h"
#include "pictake/scratch/buffers.h"

namespace {

bool put_lines(PictureJob& job, const uint8_t* lines)
{
    return job.file->put_near(job.file->target, lines, kBandLines * pc98::kScreenWidth);
}

bool nothing_more(PictureJob&)
{
    return true;
}

}

const LineSink plain_bmp_sink = { kBandLines, 0, &put_lines, &nothing_more, 0, false };
