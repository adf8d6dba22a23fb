// The whole picture of save_screen: graphics, then text over it, band by
// band from the bottom row up, each layer only when its flag is on.
#include "pictake/graphics.h"
#include "picture_fixture.h"
#include "platform/pc98.h"

namespace {

class SavedPicture : public PictureTest {
protected:
    // The file's byte for screen pixel (x, y): lines are stored bottom first.
    static uint8_t pixel(const std::vector<uint8_t>& file, uint16_t x, uint16_t y)
    {
        return file.at(1078 + (399 - y) * 640 + x);
    }
};

TEST_F(SavedPicture, LayersFollowTheirFlags)
{
    // Green graphics at (9, 0) and (3, 399); a red '#' (solid) at row 0,
    // column 0, and a white one in the bottom row's column 1.
    machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
        buffer[0] = 1;
        buffer[1] = 2;
        std::memset(buffer + 2, dx == 0x8023 ? 0xFF : 0x00, 16);
    };
    sim::poke8(pc98::kGreenPlaneSegment, 1, 0x40);
    sim::poke8(pc98::kGreenPlaneSegment, 399 * 80, 0x10);
    put_cell(0, 0, 0x23, 0x00, 0x41);
    put_cell(24, 1, 0x23, 0x00, 0xE1);
    struct Case {
        uint16_t text;
        uint16_t graphics;
        uint8_t text_pixel; // (0, 0)
        uint8_t green_pixel; // (9, 0)
        uint8_t empty_pixel; // (20, 0)
        uint8_t bottom_green; // (3, 399)
        uint8_t bottom_text; // (8, 399)
    } const cases[] = {
        { 1, 1, 0xF9, 0x14, 0x10, 0x14, 0xFF },
        { 0, 1, 0x10, 0x14, 0x10, 0x14, 0x10 },
        { 1, 0, 0xF9, 0x00, 0x00, 0x00, 0xFF },
        { 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.text << " graphics " << c.graphics);
        capture_settings.text_layer = c.text;
        capture_settings.graphics_layer = c.graphics;
        ASSERT_TRUE(save_screen(context));
        const std::vector<uint8_t>& file = sim::file("C:\\IMAGE_00.bmp").data;
        ASSERT_EQ(file.size(), 257078u);
        EXPECT_EQ(pixel(file, 0, 0), c.text_pixel);
        EXPECT_EQ(pixel(file, 9, 0), c.green_pixel);
        EXPECT_EQ(pixel(file, 20, 0), c.empty_pixel);
        EXPECT_EQ(pixel(file, 3, 399), c.bottom_green);
        EXPECT_EQ(pixel(file, 8, 399), c.bottom_text);
        file_counter = 0;
    }
}

TEST_F(SavedPicture, TwentyRowScreenKeepsTheLayout)
{
    set_rows(20);
    machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
        buffer[0] = 1;
        buffer[1] = 2;
        std::memset(buffer + 2, dx == 0x8023 ? 0xFF : 0x00, 16);
    };
    sim::poke8(pc98::kBluePlaneSegment, 379 * 80, 0x80); // the last line of row 18
    put_cell(19, 0, 0x23, 0x00, 0xE1);
    ASSERT_TRUE(save_screen(context));
    const std::vector<uint8_t>& file = sim::file("C:\\IMAGE_00.bmp").data;
    EXPECT_EQ(pixel(file, 0, 379), 0x11);
    EXPECT_EQ(pixel(file, 0, 380), 0x10) << "blank line 0 of the last row";
    EXPECT_EQ(pixel(file, 0, 382), 0xFF) << "pattern line 0 at cell line 2";
    EXPECT_EQ(pixel(file, 0, 397), 0xFF);
    EXPECT_EQ(pixel(file, 0, 398), 0x10);
}

}
