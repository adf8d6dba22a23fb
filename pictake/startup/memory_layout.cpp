#include "pictake/startup/memory_layout.h"

#include "pictake/scratch/buffers.h"
#include "pictake/text_layer.h"
#include "runtime/string.h"

bool packed_part_needed(const CaptureSettings&)
{
    return false;
}

resident_parts::Last last_part_kept(const CaptureSettings& settings)
{
    if (settings.rle) {
        return resident_parts::Rle;
    }
    return packed_part_needed(settings) ? resident_parts::Packed : resident_parts::None;
}

bool lay_out_capture_memory(const CaptureSettings& settings)
{
    uint8_t* buffers = memory_after_parts(last_part_kept(settings));
    uint8_t* glyphs = buffers + sizeof(CaptureBuffers);
    uint8_t* start_up_end = start_up_part_end();
    if (glyphs < start_up_end) {
        glyphs = start_up_end;
    }
    if (!keep_program_memory(buffers, static_cast<uint16_t>(glyphs - buffers + sizeof(GlyphCache)))) {
        return false;
    }
    capture_buffers_at = reinterpret_cast<CaptureBuffers*>(buffers);
    glyph_cache_at = reinterpret_cast<GlyphCache*>(glyphs);
    rt::memset(glyph_cache_at, 0, sizeof(GlyphCache));
    return true;
}
