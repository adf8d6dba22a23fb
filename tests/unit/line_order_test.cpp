// The walker's two orders of the same lines: a BMP sink gets the BMP header
// and then the lines bottom first; a sink that asks for top_down has its own
// start put the header and gets the lines top first. Either way every line
// is the one the plain BMP of the same screen holds for that screen line, in
// every row height, line area and take size.
#include "pictake/bmp.h"
#include "picture_fixture.h"
#include "platform/pc98.h"

#include <random>
#include <string>
#include <vector>

namespace {

const uint16_t kPlanes[4] = { pc98::kBluePlaneSegment, pc98::kRedPlaneSegment, pc98::kGreenPlaneSegment,
    pc98::kFourthPlaneSegment };

// What the walker did to the sink, in order, and the lines it handed over.
struct Record {
    std::vector<std::string> events;
    std::vector<uint8_t> lines;
    uint16_t lines_a_take = 1;
    // The take that answers false (1 = the first); 0: none.
    int refuse_take = 0;
    bool refuse_start = false;
    int takes = 0;
};
Record* record = nullptr;

// The file: every byte put, from near memory.
std::vector<uint8_t> file_bytes;
bool put_to_memory(void*, const void* bytes, uint16_t count)
{
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    file_bytes.insert(file_bytes.end(), from, from + count);
    return true;
}
bool put_over_start(void*, const void*, uint16_t)
{
    record->events.push_back("put over start");
    return true;
}

const uint8_t kOwnHeader[] = { 'O', 'W', 'N' };

bool start(PictureJob& job)
{
    record->events.push_back("start");
    return !record->refuse_start && job.file->put_near(job.file->target, kOwnHeader, sizeof(kOwnHeader));
}

bool take(PictureJob&, const uint8_t* lines)
{
    record->events.push_back("take");
    record->lines.insert(record->lines.end(), lines, lines + record->lines_a_take * 640u);
    return ++record->takes != record->refuse_take;
}

bool finish(PictureJob&)
{
    record->events.push_back("finish");
    return true;
}

class LineOrder : public PictureTest {
protected:
    Record seen;

    void SetUp() override
    {
        PictureTest::SetUp();
        record = &seen;
        file_bytes.clear();
        // A pattern of its own on every line of every character, so that a
        // cell's lines out of order show.
        machine().font_reader = [](uint16_t dx, uint8_t* buffer) {
            buffer[0] = 1;
            buffer[1] = 2;
            for (int i = 0; i < 16; ++i) {
                buffer[2 + i] = static_cast<uint8_t>(dx * 29 + i * 37 + 1);
            }
        };
        std::mt19937 random(7);
        for (uint16_t p = 0; p < 4; ++p) {
            for (uint16_t at = 0; at < 32000; ++at) {
                sim::poke8(kPlanes[p], at, static_cast<uint8_t>(random()));
            }
        }
        for (uint16_t row = 0; row < 25; ++row) {
            for (uint16_t m = 0; m < 80; ++m) {
                // Reverse and underline now and then, every colour, a few
                // blank cells.
                uint8_t attribute = static_cast<uint8_t>(
                    (random() % 8) << 5 | 1 | (random() % 5 == 0 ? 4 : 0) | (random() % 7 == 0 ? 8 : 0));
                put_cell(row, m, random() % 6 == 0 ? 0x20 : static_cast<uint8_t>(0x21 + random() % 90), 0,
                    attribute);
            }
        }
    }

    void TearDown() override { record = nullptr; }

    // The plain BMP of the screen as it stands: save_screen's own file.
    std::vector<uint8_t> plain_file()
    {
        file_counter = 0;
        capture_settings.png = false;
        capture_settings.rle = false;
        EXPECT_TRUE(save_screen(context));
        return sim::file("C:\\IMAGE_00.bmp").data;
    }

    // Walks the screen into a sink of lines_a_take lines a take, with its
    // own start and top down, or as a BMP sink.
    bool walk(uint16_t lines_a_take, bool own_start)
    {
        seen = Record();
        seen.lines_a_take = lines_a_take;
        file_bytes.clear();
        return walk_again(own_start);
    }
    bool walk_again(bool own_start)
    {
        FileSink file = { &put_to_memory, &put_over_start, 0 };
        PictureJob job = job_for(context, display);
        job.file = &file;
        LineSink sink = { seen.lines_a_take, 0, &take, &finish, own_start ? &start : 0, own_start };
        return write_picture(job, band_picture_source, sink);
    }

    // The events of a whole walk: the start (when there is one), a take for
    // every lines_a_take lines of the picture, then the finish.
    static std::vector<std::string> whole_walk(bool own_start, uint16_t lines_a_take)
    {
        std::vector<std::string> events;
        if (own_start) {
            events.push_back("start");
        }
        events.insert(events.end(), 400 / lines_a_take, "take");
        events.push_back("finish");
        return events;
    }
};

TEST_F(LineOrder, TopDownGivesThePlainFilesLinesTopFirst)
{
    const ScreenCase cases[] = {
        { "25 rows, 400 lines", 25, 0x80, 0x86, true, true },
        { "20 rows, 400 lines", 20, 0x80, 0x86, true, true },
        { "200 lines from line 0, odd lines black", 25, 0x80, 0x85, true, true },
        { "200 lines from line 200, 20 rows", 20, 0x80, 0x84, true, true },
        { "graphics not shown: the text alone", 25, 0x00, 0x86, true, true },
        { "graphics only", 20, 0x80, 0x86, false, true },
        { "graphics only, 200 lines from line 200", 25, 0x80, 0x84, false, true },
        { "neither layer", 25, 0x80, 0x86, false, false },
    };
    for (const ScreenCase& c : cases) {
        set_screen(c);
        const std::vector<uint8_t> plain = plain_file();
        ASSERT_EQ(plain.size(), 257078u) << c.what;
        // The plain file's lines, top first.
        std::vector<uint8_t> top_first;
        for (int y = 0; y < 400; ++y) {
            const uint8_t* line = &plain[kBmpHeaderSize + (399 - y) * 640];
            top_first.insert(top_first.end(), line, line + 640);
        }
        if (c.graphics && !c.text) {
            // Apart from the plain file too: screen line y from the planes
            // (sixteen colours: entry 16 + the four plane bits), in a
            // 200-line area only the even lines, from VRAM line 200 + y / 2.
            bool halved = c.area_byte != 0x86;
            for (int y = 0; y < 400; ++y) {
                for (int x = 0; x < 640; ++x) {
                    uint8_t expected = 0;
                    if (!halved || y % 2 == 0) {
                        uint16_t at = static_cast<uint16_t>((halved ? 200 + y / 2 : y) * 80 + x / 8);
                        expected = 0x10;
                        for (uint16_t p = 0; p < 4; ++p) {
                            expected = static_cast<uint8_t>(
                                expected | ((sim::peek8(kPlanes[p], at) >> (7 - x % 8)) & 1) << p);
                        }
                    }
                    ASSERT_EQ(top_first[y * 640 + x], expected) << c.what << ": pixel " << x << "," << y;
                }
            }
        }
        for (uint16_t lines_a_take : { 1, 2, 4 }) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << lines_a_take << " lines a take");
            ASSERT_TRUE(walk(lines_a_take, true));
            EXPECT_EQ(seen.events, whole_walk(true, lines_a_take));
            EXPECT_TRUE(seen.lines == top_first) << "the lines, top first";
            EXPECT_EQ(file_bytes, std::vector<uint8_t>(kOwnHeader, kOwnHeader + sizeof(kOwnHeader)))
                << "the sink's start put the header, and no BMP header was put";

            ASSERT_TRUE(walk(lines_a_take, false));
            EXPECT_EQ(seen.events, whole_walk(false, lines_a_take));
            EXPECT_TRUE(std::equal(seen.lines.begin(), seen.lines.end(), plain.begin() + kBmpHeaderSize))
                << "a BMP sink's lines, bottom first, as the plain file has them";
            // The header's whole sectors put, its last bytes left in the carry for
            // the sink's first put.
            std::vector<uint8_t> header = file_bytes;
            const uint8_t* carry
                = reinterpret_cast<const uint8_t*>(capture_buffers_at->band_line) - kCarryBytes;
            header.insert(header.end(), carry, carry + kCarryBytes);
            EXPECT_EQ(header, std::vector<uint8_t>(plain.begin(), plain.begin() + kBmpHeaderSize))
                << "a BMP sink gets the plain file's header";
        }
        // Each walk reads the screen afresh: a second one is the same.
        seen.lines.clear();
        seen.events.clear();
        seen.lines_a_take = 4;
        ASSERT_TRUE(walk_again(true));
        EXPECT_TRUE(seen.lines == top_first) << c.what << ": a second walk";
    }
}

TEST_F(LineOrder, FailuresStopTheWalk)
{
    // A start that fails: no line is built or taken, nothing finished.
    seen.refuse_start = true;
    seen.lines_a_take = 4;
    EXPECT_FALSE(walk_again(true));
    EXPECT_EQ(seen.events, std::vector<std::string>({ "start" }));
    EXPECT_TRUE(file_bytes.empty());

    // A take that fails, first, in the middle or last: no take after it,
    // no finish.
    for (int refused : { 1, 57, 100 }) {
        for (bool own_start : { true, false }) {
            SCOPED_TRACE(
                testing::Message() << "take " << refused << (own_start ? ", top down" : ", bottom up"));
            seen = Record();
            seen.lines_a_take = 4;
            seen.refuse_take = refused;
            file_bytes.clear();
            EXPECT_FALSE(walk_again(own_start));
            std::vector<std::string> expected(own_start ? 1 : 0, "start");
            expected.insert(expected.end(), refused, "take");
            EXPECT_EQ(seen.events, expected);
        }
    }
}

}
