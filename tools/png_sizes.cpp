// png_sizes: the PNG encoder of pictake/png/ over BMP files that PICTAKE
// saved (tools/png_scenes.js captures the bench scenes and the demo's
// screen), beside ImageMagick's palette PNG at compression level 9 and the
// -rle file of the same picture. Writes each PNG beside its BMP.
//
//   build/host/png_sizes build/png_scenes/*.bmp
#include "pictake/png/png_sink.h"
#include "pictake/rle/rle8.h"
#include "pictake/scratch/buffers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool read_file(const std::string& name, Bytes* bytes)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    uint8_t piece[65536];
    size_t n;
    // A zero count ends the loop at end of file and on a read error alike, so a true result means
    // only that the file opened; main compares the length itself.
    while ((n = std::fread(piece, 1, sizeof(piece), f)) != 0) {
        bytes->insert(bytes->end(), piece, piece + n);
    }
    std::fclose(f);
    return true;
}

// Appends to the vector that encode passes as the sink's target, so the PNG grows in memory in the
// order the encoder emits it.
bool put_near(void* target, const void* data, uint16_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    static_cast<Bytes*>(target)->insert(static_cast<Bytes*>(target)->end(), p, p + count);
    return true;
}

bool no_over_start(void*, const void*, uint16_t)
{
    return false;
}

// The PNG of a plain BMP of PICTAKE's (640 x 400, 8 bits, bottom line
// first), through the sink as the walker drives it.
Bytes encode(const Bytes& bmp)
{
    Bytes png;
    FileSink sink = { &put_near, &no_over_start, &png };
    PictureJob job {};
    job.buffers = capture_buffers_at;
    job.file = &sink;
    job.display.height = pc98::kScreenHeight;
    BmpHeader header;
    std::memcpy(&header, bmp.data(), sizeof(header));
    if (!put_png_start(job, header)) {
        return Bytes();
    }
    // The band is assembled in the same capture buffers the job points to, so each pass overwrites
    // the lines of the one before.
    uint8_t* band = reinterpret_cast<uint8_t*>(capture_buffers_at->band_line);
    for (uint16_t y = 0; y < pc98::kScreenHeight; y = static_cast<uint16_t>(y + png_sink.lines)) {
        for (uint16_t i = 0; i < png_sink.lines; ++i) {
            // Turns the picture top line first: y + i = 0 reads stored row 399, and y + i = 399
            // reads row 0. The height must be a multiple of png_sink.lines, or the last band would
            // index below row 0.
            size_t from = kBmpHeaderSize + size_t(pc98::kScreenHeight - 1 - (y + i)) * pc98::kScreenWidth;
            std::memcpy(band + i * pc98::kScreenWidth, &bmp[from], pc98::kScreenWidth);
        }
        if (!png_sink.take(job, band)) {
            return Bytes();
        }
    }
    return png_sink.finish(job) ? png : Bytes();
}

// The BI_RLE8 file PICTAKE -rle saves of the same lines.
size_t rle_size(const Bytes& bmp)
{
    // Only the code lengths are added up; each line overwrites codes. The header and the
    // end-of-bitmap mark are counted once.
    size_t size = kBmpHeaderSize + RLE8_END_OF_BITMAP_SIZE;
    uint8_t codes[RLE8_LINE_BOUND(pc98::kScreenWidth)];
    for (uint16_t y = 0; y < pc98::kScreenHeight; ++y) {
        size += rle8_encode_line(&bmp[kBmpHeaderSize + size_t(y) * pc98::kScreenWidth], pc98::kScreenWidth, codes);
    }
    return size;
}

long file_size(const std::string& name)
{
    Bytes b;
    return read_file(name, &b) ? long(b.size()) : -1;
}

}

int main(int argc, char** argv)
{
    std::printf("%-28s %8s %8s %8s %8s %6s %6s\n", "file", "plain", "-rle", "ours", "magick", "ratio", "/rle");
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        std::string name = argv[a];
        Bytes bmp;
        // The length is tested before the first two bytes are read, and the exact match keeps the
        // row offsets in encode and rle_size inside the vector.
        if (!read_file(name, &bmp) || bmp.size() != kBmpHeaderSize + size_t(pc98::kScreenWidth) * pc98::kScreenHeight
            || bmp[0] != 'B' || bmp[1] != 'M') {
            std::fprintf(stderr, "%s: not a plain 640x400 BMP of PICTAKE's\n", name.c_str());
            status = 1;
            continue;
        }
        Bytes png = encode(bmp);
        std::string base = name.substr(0, name.rfind('.'));
        std::string ours = base + ".png";
        std::string theirs = base + ".magick.png";
        FILE* f = std::fopen(ours.c_str(), "wb");
        if (f == nullptr || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
            std::fprintf(stderr, "%s: cannot write\n", ours.c_str());
            status = 1;
        }
        if (f != nullptr) {
            std::fclose(f);
        }
        // The PNG8: prefix makes ImageMagick write a palette PNG.
        std::string command = "convert '" + name + "' -define png:compression-level=9 'PNG8:" + theirs + "'";
        // A failed convert gives -1, which prints in the magick column and turns the ratio into 0.
        long magick = std::system(command.c_str()) == 0 ? file_size(theirs) : -1;
        // Ratios are our size over the other, so 5000 bytes against 10000 prints 0.500 and less is
        // better. With no slash in the name, rfind gives npos, and adding 1 wraps to 0, which
        // keeps the whole name.
        std::printf("%-28s %8zu %8zu %8zu %8ld %6.3f %6.3f\n", name.substr(name.rfind('/') + 1).c_str(), bmp.size(),
            rle_size(bmp), png.size(), magick, magick > 0 ? double(png.size()) / magick : 0.0,
            double(png.size()) / rle_size(bmp));
    }
    return status;
}
