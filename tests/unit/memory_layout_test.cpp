// The start-up's layout of the capture's memory on the simulated PC-98: the
// buffers after the last optional part the options keep, the glyph cache
// after them, with -png the PNG encoder's scratch after the cache, nothing
// written there (the start-up code may lie there and still run), the block
// resized to end after the last; and the refusal when DOS has not that
// memory.
#include "pictake/png/png_scratch.h"
#include "pictake/scratch/buffers.h"
#include "pictake/startup/memory_layout.h"
#include "pictake/text_layer.h"
#include "platform/sim/machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MemoryLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::reset();
        std::memset(&settings, 0, sizeof(settings));
        kept_buffers = capture_buffers_at;
        kept_glyphs = glyph_cache_at;
        kept_png = png_scratch_at;
        // What the memory held before: the cache must not rely on it.
        std::memset(sim::program_image(), 0xCC, 0x10000);
    }
    void TearDown() override
    {
        capture_buffers_at = kept_buffers;
        glyph_cache_at = kept_glyphs;
        png_scratch_at = kept_png;
    }
    static size_t offset(const void* p)
    {
        return static_cast<size_t>(static_cast<const uint8_t*>(p) - sim::program_image());
    }

    CaptureSettings settings;
    CaptureBuffers* kept_buffers;
    GlyphCache* kept_glyphs;
    PngScratch* kept_png;
};

}

TEST_F(MemoryLayoutTest, TheBuffersFollowTheLastPartKeptAndNothingIsWritten)
{
    struct Case {
        const char* what;
        bool rle;
        bool png;
        resident_parts::Last last;
    };
    const Case cases[] = {
        { "default options: after the core", false, false, resident_parts::None },
        { "-rle: after the RLE part", true, false, resident_parts::Rle },
        { "-png: after the PNG part", false, true, resident_parts::Png },
    };
    for (const Case& c : cases) {
        SetUp();
        settings.rle = c.rle;
        settings.png = c.png;
        // The run's own scratch pointer: one the layout must leave alone
        // when the PNG part is not kept (it lies in that part).
        PngScratch elsewhere;
        png_scratch_at = &elsewhere;
        EXPECT_EQ(last_part_kept(settings), c.last) << c.what;
        ASSERT_TRUE(lay_out_capture_memory(settings)) << c.what;
        const size_t buffers = sim::kPartEnds[c.last];
        EXPECT_EQ(offset(capture_buffers_at), buffers) << c.what;
        EXPECT_EQ(offset(glyph_cache_at), buffers + sizeof(CaptureBuffers)) << c.what;
        // Not a byte of the buffers or the cache is written: the start-up
        // code lying there runs on.
        const uint8_t* image = sim::program_image();
        for (size_t i = buffers; i < buffers + sizeof(CaptureBuffers) + sizeof(GlyphCache); ++i) {
            ASSERT_EQ(image[i], 0xCC) << c.what << ": byte " << i;
        }
        size_t end = buffers + sizeof(CaptureBuffers) + sizeof(GlyphCache);
        if (c.png) {
            end = (end + 15) / 16 * 16;
            EXPECT_EQ(offset(png_scratch_at), end) << c.what;
            end += sizeof(PngScratch);
        } else {
            EXPECT_EQ(png_scratch_at, &elsewhere) << c.what;
        }
        EXPECT_EQ(sim::machine().program_kept_paragraphs, (end + 15) / 16) << c.what;
        EXPECT_EQ(sim::machine().console, "") << c.what;
        // The next case's SetUp keeps what it finds: the run's own pointers,
        // not this layout's (which point into the simulated program image).
        png_scratch_at = kept_png;
        capture_buffers_at = kept_buffers;
        glyph_cache_at = kept_glyphs;
    }
}

TEST_F(MemoryLayoutTest, WithoutTheMemoryTheRunIsRefusedAndNothingMoves)
{
    // One paragraph short of the default layout's block.
    const size_t end = sim::kPartEnds[0] + sizeof(CaptureBuffers) + sizeof(GlyphCache);
    sim::machine().program_block_limit = static_cast<uint16_t>((end + 15) / 16 - 1);
    EXPECT_FALSE(lay_out_capture_memory(settings));
    EXPECT_EQ(sim::machine().console, "Not enough memory.\r\n");
    EXPECT_EQ(sim::machine().program_kept_paragraphs, 0);
    EXPECT_EQ(capture_buffers_at, kept_buffers);
    EXPECT_EQ(glyph_cache_at, kept_glyphs);
    // With that paragraph it fits.
    sim::machine().program_block_limit = static_cast<uint16_t>((end + 15) / 16);
    sim::machine().console.clear();
    EXPECT_TRUE(lay_out_capture_memory(settings));
}
