// The memory a run keeps: its optional resident parts, then the capture's
// buffers and the glyph cache after the last part kept, so that the parts
// it does not keep, and the start-up code, lie under them.
#pragma once

#include "pictake/settings.h"
#include "platform/startup/resident_parts.h"

// Whether the packed 256-colour part (pictake/packed/) is to stay resident,
// the one place that decides it (the layout and the capture's context ask
// here):
// on a machine whose BIOS says it has the PC-9821's extended graphics (bit 6
// of 0000:045C), or that shows 256 colours already (bit 7 of 0000:054D).
// Elsewhere no screen can be in that mode, and the part would cost its
// bytes for nothing.
bool packed_part_wanted();

// The last optional part the run keeps: png with -png, rle with -rle,
// packed when packed_part_wanted says so, none otherwise (the parts before
// the last are kept with it).
resident_parts::Last last_part_kept(const CaptureSettings& settings);

// Lays out the capture's memory after the last part the settings keep: the
// buffers on that paragraph (capture_buffers_at), the glyph cache after
// them (glyph_cache_at), with -png the PNG encoder's scratch after the
// cache (png_scratch_at). Nothing is written there: the start-up code that
// may lie under them runs on, and the cache is cleared by its fill. The
// program's block then ends after the last of them. False when the memory
// cannot be had (the refusal is printed): the run ends with status 255.
bool lay_out_capture_memory(const CaptureSettings& settings);
