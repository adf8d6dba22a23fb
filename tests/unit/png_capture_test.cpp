// save_screen with -png on the simulated machine: the PNG file of a screen
// against the plain BMP of the same screen, colour by colour, in every row
// height and line area the display can have, both layers and each alone.
// The walker's top-down order and the PNG sink together: the file must be
// the plain one's picture, not a mirror of it nor a row out of place.
#include "pictake/bmp.h"
#include "picture_fixture.h"
#include "platform/pc98.h"
#include "png_decoder.h"

#include <random>
#include <string>
#include <vector>

namespace {

class PngCapture : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // A pattern of its own on every line of every character.
        machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
            buffer[0] = 1;
            buffer[1] = 2;
            for (int i = 0; i < 16; ++i) {
                buffer[2 + i] = static_cast<uint8_t>(dx * 13 + i * 41 + 3);
            }
        };
        // Graphics that compress (bands of a colour, a dithered stretch) with
        // noise in a corner, and text of every colour, reverse now and then.
        std::mt19937 random(11);
        const uint16_t kPlanes[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment,
            pc98::kGreenPlaneSegment, pc98::kFourthPlaneSegment };
        for (uint16_t y = 0; y < 400; ++y) {
            for (uint16_t b = 0; b < 80; ++b) {
                uint16_t colour = static_cast<uint16_t>((y / 25 + b / 20) % 16);
                for (uint16_t p = 0; p < 4; ++p) {
                    uint8_t byte = (colour >> p) & 1 ? 0xFF : 0x00;
                    if (b >= 60 && y >= 300) {
                        byte = static_cast<uint8_t>(random());
                    } else if (b >= 30 && b < 40) {
                        byte = static_cast<uint8_t>(byte ^ (y % 2 == 0 ? 0xAA : 0x55));
                    }
                    sim::poke8(kPlanes[p], static_cast<uint16_t>(y * 80 + b), byte);
                }
            }
        }
        for (uint16_t row = 0; row < 25; ++row) {
            for (uint16_t m = 0; m < 80; ++m) {
                bool used = (row * 3 + m) % 7 != 0;
                put_cell(row, m, used ? static_cast<uint8_t>(0x21 + (row * 80 + m) % 90) : 0x20, 0,
                    static_cast<uint8_t>((m / 10 % 8) << 5 | 1 | (row % 6 == 2 ? 4 : 0)));
            }
        }
    }

    // The file save_screen leaves for the screen as it stands.
    std::vector<uint8_t> save(bool png)
    {
        file_counter = 0;
        capture_settings.png = png;
        machine().console.clear();
        EXPECT_TRUE(save_screen(context));
        EXPECT_EQ(machine().console, "");
        return sim::file(png ? "C:\\IMAGE_00.PNG" : "C:\\IMAGE_00.bmp").data;
    }
};

TEST_F(PngCapture, EachScreenHasThePlainFilesColours)
{
    const ScreenCase cases[] = {
        { "25 rows, 400 lines", 25, 0x80, 0x86, true, true },
        { "20 rows, 400 lines", 20, 0x80, 0x86, true, true },
        { "200 lines from line 0", 25, 0x80, 0x85, true, true },
        { "200 lines from line 200, 20 rows", 20, 0x80, 0x84, true, true },
        { "graphics not shown", 25, 0x00, 0x86, true, true },
        { "text only", 20, 0x80, 0x86, true, false },
        { "graphics only", 25, 0x80, 0x86, false, true },
        { "neither layer", 25, 0x80, 0x86, false, false },
        // 30 rows of 16 lines: the PNG's IHDR and blocks follow the height.
        { "480 lines at 31 kHz", 25, 0x80, 0x83, true, true },
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_screen(c);
        const std::vector<uint8_t> plain = save(false);
        const std::vector<uint8_t> png = save(true);
        const int height = c.area_byte == 0x83 ? 480 : 400;
        ASSERT_EQ(plain.size(), kBmpHeaderSize + 640u * height);
        EXPECT_LT(png.size(), plain.size()) << "compressed";
        DecodedPng d = decode_png(png);
        ASSERT_EQ(d.error, "");
        ASSERT_EQ(d.width, 640u);
        ASSERT_EQ(d.height, uint32_t(height));
        ASSERT_EQ(d.indices.size(), 640u * height);
        // Pixel (x, y): the BMP's line height - 1 - y through its colour
        // table; the PNG's line y through its palette.
        int differ = 0;
        std::string first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint8_t* entry
                    = &plain[kColourTableOffset + 4 * plain[kBmpHeaderSize + (height - 1 - y) * 640 + x]];
                size_t index = d.indices[y * 640 + x];
                ASSERT_LT(index * 3 + 2, d.palette.size()) << "pixel " << x << "," << y;
                const uint8_t* colour = &d.palette[index * 3];
                if (colour[0] != entry[2] || colour[1] != entry[1] || colour[2] != entry[0]) {
                    if (differ++ == 0) {
                        first = std::to_string(x) + "," + std::to_string(y);
                    }
                }
            }
        }
        EXPECT_EQ(differ, 0) << "pixels of another colour, the first at " << first;
    }
}

}
