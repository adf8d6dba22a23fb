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

TEST_F(SavedPicture, EachSaveReadsWhatTheDisplayShows)
{
    // Green graphics at (9, 0) and (9, 1): VRAM lines 0 and 1, and line 200
    // in blue; a reversed space (a red cell) at row 0, column 0.
    sim::poke8(pc98::kGreenPlaneSegment, 1, 0x40);
    sim::poke8(pc98::kGreenPlaneSegment, 80 + 1, 0x40);
    sim::poke8(pc98::kBluePlaneSegment, 200 * 80 + 1, 0x40);
    put_cell(0, 0, 0x20, 0x00, 0x44);
    struct Case {
        const char* what;
        uint8_t shown_byte; // 0000:054C
        uint8_t area_byte; // 0000:0597
        uint8_t line0; // (9, 0)
        uint8_t line1; // (9, 1)
    } const cases[] = {
        { "400 lines", 0x80, 0x86, 0x14, 0x14 },
        { "graphics hidden", 0x00, 0x86, 0x00, 0x00 },
        { "200 lines from line 0", 0x80, 0x85, 0x14, 0x00 },
        { "200 lines from line 200", 0x80, 0x84, 0x11, 0x00 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::poke8(0x0000, 0x054C, c.shown_byte);
        sim::poke8(0x0000, 0x0597, c.area_byte);
        ASSERT_TRUE(save_screen(context));
        const std::vector<uint8_t>& file = sim::file("C:\\IMAGE_00.bmp").data;
        EXPECT_EQ(pixel(file, 9, 0), c.line0);
        EXPECT_EQ(pixel(file, 9, 1), c.line1);
        EXPECT_EQ(pixel(file, 0, 1), 0xF9) << "the text on every line";
        file_counter = 0;
    }
}

}
