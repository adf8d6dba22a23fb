#include "pictake/scratch/buffers.h"

#include "pictake/text_layer.h"

#ifdef PICTAKE_LAID_OUT_AT_START
// PICTAKE's DOS link: the start-up sets both (pictake/startup/memory_layout.cpp);
// no storage of their own, which the file would hold.
CaptureBuffers* capture_buffers_at;
GlyphCache* glyph_cache_at;
#else
namespace {
CaptureBuffers buffers;
GlyphCache glyphs;
}
CaptureBuffers* capture_buffers_at = &buffers;
GlyphCache* glyph_cache_at = &glyphs;
#endif
