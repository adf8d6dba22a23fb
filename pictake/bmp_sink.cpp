// The plain BMP: the lines as they are built, kBandLines a put, each put
// starting on a sector of the file.
#include "pictake/picture.h"
#include "pictake/scratch/buffers.h"
#include "runtime/string.h"

namespace {

// The band goes out with the carry in front of it (first the header's last
// bytes, then the last band's): whole sectors; the band's last kCarryBytes
// wait in the carry for the next put, the last band's for finish.
bool put_lines(PictureJob& job, const uint8_t* lines)
{
    const uint16_t kBandBytes = kBandLines * pc98::kScreenWidth;
    uint8_t* carry = header_carry(job);
    if (!job.file->put_near(job.file->target, carry, kBandBytes)) {
        return false;
    }
    rt::memcpy(carry, lines + kBandBytes - kCarryBytes, kCarryBytes);
    return true;
}

bool put_carry(PictureJob& job)
{
    return job.file->put_near(job.file->target, header_carry(job), kCarryBytes);
}

}

const LineSink plain_bmp_sink = { kBandLines, 0, &put_lines, &put_carry, 0, false };
