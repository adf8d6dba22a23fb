#include "pictake/startup/memory_layout.h"

#include "pictake/png/png_scratch.h"
#include "pictake/scratch/buffers.h"
#include "pictake/text_layer.h"
#include "platform/memory.h"
#include "platform/pc98.h"
#include "runtime/string.h"

// The sizes as data, named in the link map: the footprint a run keeps
// follows from them and the parts' bounds there (tools/bench.js, the
// end-to-end tests read them from the program).
extern "C" {
extern const uint16_t capture_buffers_bytes = sizeof(CaptureBuffers);
extern const uint16_t glyph_cache_bytes = sizeof(GlyphCache);
extern const uint16_t png_scratch_bytes = sizeof(PngScratch);
}

bool packed_part_wanted()
{
    FarPtr features = FarPtr::at(pc98::kWorkAreaSegment, pc98::kGraphicsFeaturesOffset);
    FarPtr mode = FarPtr::at(pc98::kWorkAreaSegment, pc98::kPackedModeOffset);
    return (far_read8(features) & pc98::kExtendedGraphicsBit) != 0
        || (far_read8(mode) & pc98::kPackedModeBit) != 0;
}

resident_parts::Last last_part_kept(const CaptureSettings& settings)
{
    if (settings.png) {
        return resident_parts::Png;
    }
    if (settings.rle) {
        return resident_parts::Rle;
    }
    return packed_part_wanted() ? resident_parts::Packed : resident_parts::None;
}

bool lay_out_capture_memory(const CaptureSettings& settings)
{
    resident_parts::Last last = last_part_kept(settings);
    uint8_t* buffers = memory_after_parts(last);
    // Nothing is written there while the start-up runs: the cache is cleared
    // by its fill, at the first capture with text.
    uint8_t* glyphs = buffers + capture_buffers_bytes;
    // The PNG encoder's scratch, only when its part is kept: the pointer
    // lies in that part, which the buffers cover otherwise. The encoder sets
    // it up at each file's start.
    // On a paragraph, as the buffers.
    uint8_t* end = glyphs + glyph_cache_bytes;
    uint8_t* png = glyphs + ((glyph_cache_bytes + 15u) & ~15u);
    if (last == resident_parts::Png) {
        end = png + png_scratch_bytes;
    }
    if (!keep_program_memory(buffers, static_cast<uint16_t>(end - buffers))) {
        return false;
    }
    capture_buffers_at = reinterpret_cast<CaptureBuffers*>(buffers);
    glyph_cache_at = reinterpret_cast<GlyphCache*>(glyphs);
    if (last == resident_parts::Png) {
        png_scratch_at = reinterpret_cast<PngScratch*>(png);
    }
    return true;
}
