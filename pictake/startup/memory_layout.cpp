#include "pictake/startup/memory_layout.h"

#include "pictake/png/png_scratch.h"
#include "pictake/scratch/buffers.h"
#include "pictake/startup/capture_setup.h"
#include "pictake/text_layer.h"
#include "runtime/string.h"

// The sizes as data, named in the link map: the footprint a run keeps
// follows from them and the parts' bounds there (tools/bench.js, the
// end-to-end tests read them from the program).
extern "C" {
extern const uint16_t capture_buffers_bytes = sizeof(CaptureBuffers);
extern const uint16_t glyph_cache_bytes = sizeof(GlyphCache);
extern const uint16_t png_scratch_bytes = sizeof(PngScratch);
}

bool packed_part_needed(const CaptureSettings&)
{
    return packed_part_wanted();
}

resident_parts::Last last_part_kept(const CaptureSettings& settings)
{
    if (settings.png) {
        return resident_parts::Png;
    }
    if (settings.rle) {
        return resident_parts::Rle;
    }
    return packed_part_needed(settings) ? resident_parts::Packed : resident_parts::None;
}

bool lay_out_capture_memory(const CaptureSettings& settings)
{
    resident_parts::Last last = last_part_kept(settings);
    uint8_t* buffers = memory_after_parts(last);
    uint8_t* glyphs = buffers + capture_buffers_bytes;
    uint8_t* start_up_end = start_up_part_end();
    if (glyphs < start_up_end) {
        glyphs = start_up_end;
    }
    // The PNG encoder's scratch, only when its part is kept: the pointer
    // lies in that part, which the buffers cover otherwise. The encoder sets
    // it up at each file's start.
    uint8_t* end = glyphs + glyph_cache_bytes;
    uint8_t* png = end;
    if (last == resident_parts::Png) {
        end += png_scratch_bytes;
    }
    if (!keep_program_memory(buffers, static_cast<uint16_t>(end - buffers))) {
        return false;
    }
    capture_buffers_at = reinterpret_cast<CaptureBuffers*>(buffers);
    glyph_cache_at = reinterpret_cast<GlyphCache*>(glyphs);
    if (last == resident_parts::Png) {
        png_scratch_at = reinterpret_cast<PngScratch*>(png);
    }
    rt::memset(glyph_cache_at, 0, sizeof(GlyphCache));
    return true;
}
