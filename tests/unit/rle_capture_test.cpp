// save_screen with -rle: the BI_RLE8 file of a screen against the plain file
// of the same screen (header fields, colour table, every pixel through the
// strict reference decoder), on screens that compress well and on noise,
// which does not; and every way its writes, its seek and a full disk can
// fail it.
#include "pictake/rle/rle8.h"
#include "pictake/scratch/buffers.h"
#include "picture_fixture.h"
#include "platform/files.h"
#include "platform/pc98.h"
#include "rle8_decoder.h"
#include "sector_writes.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const uint16_t kPlanes[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment, pc98::kGreenPlaneSegment,
    pc98::kFourthPlaneSegment };
const size_t kHeader = 1078;
const size_t kRawSize = 257078;
const char kFile[] = "C:\\IMAGE_00.bmp";
// The most an -rle file can take: every line at its bound.
const size_t kBound = kHeader + 400 * RLE8_LINE_BOUND(640) + RLE8_END_OF_BITMAP_SIZE;

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

class RleCapture : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // Every character a pattern of its own, so that text makes short runs.
        machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
            buffer[0] = 1;
            buffer[1] = 2;
            for (int i = 0; i < 16; ++i) {
                buffer[2 + i] = static_cast<uint8_t>((dx * 37 + i * 11) ^ (i & 1 ? 0x5A : 0x81));
            }
        };
    }

    // The file of the screen as it stands, with -rle or without.
    std::vector<uint8_t> save(bool rle)
    {
        capture_settings.rle = rle;
        file_counter = 0;
        machine().write_calls = 0;
        machine().file_writes.clear();
        machine().seek_calls = 0;
        machine().console.clear();
        EXPECT_TRUE(save_screen(context));
        EXPECT_EQ(machine().console, "");
        EXPECT_TRUE(machine().open_files.empty());
        return sim::file(kFile).data;
    }

    // The disk and its error injection as a fresh machine has them; the
    // screen stays as painted.
    void fresh_disk()
    {
        machine().files.clear();
        machine().open_files.clear();
        machine().file_positions.clear();
        machine().closed_handles.clear();
        machine().fail_write_at = 0;
        machine().write_calls = 0;
        machine().file_writes.clear();
        machine().seek_error = 0;
        machine().seek_calls = 0;
        machine().disk_free_bytes = -1;
        machine().console.clear();
        file_counter = 0;
        capture_settings.rle = true;
    }

    void paint_graphics(const std::function<uint8_t(uint16_t plane, uint16_t at)>& byte)
    {
        for (uint16_t p = 0; p < 4; ++p) {
            for (uint16_t at = 0; at < 32000; ++at) {
                sim::poke8(kPlanes[p], at, byte(p, at));
            }
        }
    }

    void paint_text(uint16_t rows)
    {
        for (uint16_t row = 0; row < rows; ++row) {
            for (uint16_t m = 0; m < 80; ++m) {
                bool used = (row * 7 + m) % 5 != 0;
                put_cell(row, m, used ? static_cast<uint8_t>(0x21 + (row + m) % 90) : 0x20, 0,
                    static_cast<uint8_t>(((row + m / 10) % 8) << 5 | 1 | (row % 4 == 0 ? 4 : 0)));
            }
        }
    }

    // The -rle file says what the plain one says, in BI_RLE8: only the
    // compression and the two sizes differ in the header, the colour table
    // is the same, and the picture decodes to the plain file's bytes.
    void expect_same_picture(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& rle)
    {
        ASSERT_EQ(raw.size(), kRawSize);
        ASSERT_GT(rle.size(), kHeader);
        std::vector<uint8_t> expected_header(raw.begin(), raw.begin() + kHeader);
        std::vector<uint8_t> header(rle.begin(), rle.begin() + kHeader);
        EXPECT_EQ(u32(header, 2), rle.size()) << "file size";
        EXPECT_EQ(u32(header, 30), 1u) << "compression: BI_RLE8";
        EXPECT_EQ(u32(header, 34), rle.size() - kHeader) << "picture size";
        for (size_t at : { 2, 30, 34 }) {
            for (size_t i = 0; i < 4; ++i) {
                header[at + i] = expected_header[at + i];
            }
        }
        EXPECT_EQ(header, expected_header) << "every other header byte and the colour table";
        Rle8Decoded d = rle8_decode(rle.data() + kHeader, rle.size() - kHeader, 640, 400);
        ASSERT_EQ(d.error, "");
        EXPECT_EQ(d.lines_ended, 400u);
        EXPECT_EQ(d.deltas, 0u);
        EXPECT_TRUE(std::equal(d.pixels.begin(), d.pixels.end(), raw.begin() + kHeader)) << "the pixels";
        EXPECT_LE(rle.size(), kBound);
    }
};

TEST_F(RleCapture, SameScreenSamePixelsAsThePlainFile)
{
    std::mt19937 random(18);
    struct Case {
        const char* name;
        uint16_t rows;
        bool fourth_plane;
        bool text;
        int graphics; // 0 none, 1 bands, 2 noise, 3 dithering
        size_t largest; // the -rle file at most this many bytes
        bool one_write_a_band;
    } const cases[] = {
        // 640 pixels of 0 a line: runs of 255, 255 and 130, then end-of-line.
        { "blank, 25 rows", 25, true, false, 0, kHeader + 400 * 8 + 2, true },
        { "blank, 20 rows", 20, true, false, 0, kHeader + 400 * 8 + 2, true },
        // Sixteen runs of 40 a line.
        { "colour bands", 25, true, false, 1, kHeader + 400 * (16 * 2 + 2) + 2, true },
        { "colour bands, 20 rows, eight colours", 20, false, false, 1, kHeader + 400 * (16 * 2 + 2) + 2,
            true },
        // The font reader's patterns are nearly noise.
        { "text over colour bands", 25, true, true, 1, kBound, false },
        { "text, 20 rows", 20, true, true, 0, kBound, false },
        { "dithering: alternating pixels", 25, true, false, 3, kBound, false },
        { "noise: larger than the plain file", 25, true, false, 2, kBound, false },
        { "noise with text, 20 rows", 20, true, true, 2, kBound, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_rows(c.rows);
        machine().fourth_plane_connected = c.fourth_plane;
        capture_settings.text_layer = c.text;
        capture_settings.graphics_layer = c.graphics != 0;
        paint_graphics([&](uint16_t p, uint16_t at) -> uint8_t {
            uint16_t y = static_cast<uint16_t>(at / 80);
            switch (c.graphics) {
            case 1:
                return ((at % 80 / 5 + y / 50) >> p & 1) != 0 ? 0xFF : 0x00;
            case 2:
                return static_cast<uint8_t>(random());
            case 3:
                return p == (y % 4) ? (y % 2 ? 0xAA : 0x55) : 0x00;
            }
            return 0;
        });
        for (uint16_t i = 0; i < kTextPlaneBytes; ++i) {
            far_write8(text_screen_codes(i), 0);
            far_write8(text_screen_attributes(i), 0);
        }
        if (c.text) {
            paint_text(c.rows);
        }
        std::vector<uint8_t> raw = save(false);
        EXPECT_EQ(machine().seek_calls, 0) << "the plain file is written straight through";
        EXPECT_EQ(machine().write_calls, 2 + 400 / kBandLines);
        EXPECT_EQ(part_sector_writes(machine().file_writes, raw.size()), "") << "the plain file";
        std::vector<uint8_t> rle = save(true);
        expect_same_picture(raw, rle);
        EXPECT_LE(rle.size(), c.largest);
        EXPECT_EQ(machine().seek_calls, 1);
        // The header's whole sectors, the encoded lines gathered behind its
        // last bytes until the next might not fit the band's room, put in
        // whole sectors (so each put but the last holds the sectors of more
        // than the room less one line's bound), the rest, the headers again.
        const size_t kRoomLeft = (kBandLines - 1) * 640 - (RLE8_LINE_BOUND(640) + RLE8_END_OF_BITMAP_SIZE);
        const size_t kAtLeast = kRoomLeft / 512 * 512;
        size_t after_sectors = rle.size() - 1024;
        const int writes = machine().write_calls;
        EXPECT_LE(static_cast<size_t>(writes), 1 + (after_sectors + kAtLeast - 1) / kAtLeast + 1);
        if (c.one_write_a_band) {
            EXPECT_LT(writes, 2 + 400 / kBandLines) << "fewer puts than the plain file";
        }
        // Every put starts on a sector and all but the file's last byte end
        // on one; the headers put again at the end are the first sector's
        // start.
        ASSERT_GE(machine().file_writes.size(), 3u);
        EXPECT_EQ(part_sector_writes(machine().file_writes, rle.size(), 0, writes - 1), "");
        EXPECT_EQ(machine().file_writes.back().offset, 0u);
        EXPECT_EQ(machine().file_writes.back().count, 54u);
    }
}

// Every write of an -rle save failing in turn, its seek failing, and a disk
// that fills at each point: the save fails with the write error message,
// the file is closed, and nothing more is written after the failure.
TEST_F(RleCapture, FailuresAreWriteErrors)
{
    paint_graphics([](uint16_t p, uint16_t at) -> uint8_t { return (at / 80 + p) % 7 == 0 ? 0xF0 : 0x0F; });
    paint_text(25);
    const std::vector<uint8_t> whole = save(true);
    const int writes = machine().write_calls;
    ASSERT_GE(writes, 27);
    const std::string message = "file IMAGE_00.bmp write error\r\n";

    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes) + " fails");
        fresh_disk();
        machine().fail_write_at = k;
        EXPECT_FALSE(save_screen(context));
        EXPECT_EQ(machine().console, message);
        EXPECT_EQ(machine().write_calls, k);
        EXPECT_EQ(machine().closed_handles.size(), 1u);
        EXPECT_TRUE(machine().open_files.empty());
        EXPECT_FALSE(sim::has_file(kFile));
    }

    {
        SCOPED_TRACE("the seek back fails");
        fresh_disk();
        machine().seek_error = dos_error::kInvalidHandle;
        EXPECT_FALSE(save_screen(context));
        EXPECT_EQ(machine().console, message);
        EXPECT_EQ(machine().write_calls, writes - 1) << "the header is not written again";
        EXPECT_FALSE(sim::has_file(kFile)) << "a file whose header never got its sizes is deleted";
        EXPECT_TRUE(machine().open_files.empty());
    }

    for (int64_t free_bytes : { int64_t(0), int64_t(kHeader - 1), int64_t(kHeader), int64_t(kHeader + 1),
             int64_t(whole.size() / 2), int64_t(whole.size() - 1) }) {
        SCOPED_TRACE("room for " + std::to_string(free_bytes) + " bytes of " + std::to_string(whole.size()));
        fresh_disk();
        machine().disk_free_bytes = free_bytes;
        EXPECT_FALSE(save_screen(context));
        EXPECT_EQ(machine().console, message);
        EXPECT_FALSE(sim::has_file(kFile)) << "what fitted is deleted";
        EXPECT_EQ(machine().seek_calls, 0) << "nothing after the short write";
        EXPECT_TRUE(machine().open_files.empty());
    }

    // Room for exactly the file: the header written again takes none.
    fresh_disk();
    machine().disk_free_bytes = static_cast<int64_t>(whole.size());
    EXPECT_TRUE(save_screen(context));
    EXPECT_EQ(machine().console, "");
    EXPECT_EQ(sim::file(kFile).data, whole);
}

}
