// The memory a run keeps: its optional resident parts, then the capture's
// buffers and the glyph cache after the last part kept, so that the parts
// it does not keep, and the start-up code, lie under them.
#pragma once

#include "pictake/settings.h"
#include "platform/startup/resident_parts.h"

// Whether the run shows its picture through the packed-pixel source
// (pictake/packed/): the one place that decides whether that part is kept.
// It has no source there yet: never.
bool packed_part_needed(const CaptureSettings& settings);

// The last optional part the run keeps: png with -png, rle with -rle,
// packed when packed_part_needed says so, none otherwise.
resident_parts::Last last_part_kept(const CaptureSettings& settings);

// Lays out the capture's memory after the last part the settings keep: the
// buffers on that paragraph (capture_buffers_at), the glyph cache after
// them (glyph_cache_at), and cleared; never lower than the start-up part's
// end, which the clearing would overwrite while it runs; with -png the PNG
// encoder's scratch after the cache (png_scratch_at). The program's block
// then ends after the last of them. False when the memory cannot be had
// (the refusal is printed): the run ends with status 255.
bool lay_out_capture_memory(const CaptureSettings& settings);
