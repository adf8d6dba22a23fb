#include "pictake/scratch/buffers.h"

#ifndef PICTAKE_STARTUP_BYTES
CaptureBuffers capture_buffers;
#else
// PICTAKE's DOS link: capture_buffers is the first byte of the start-up
// part, PICTAKE_STARTUP_BYTES long (dos/pictake_overlay.asm); this is the
// room the buffers need beyond it, placed right after it.
extern "C" {
char capture_buffers_beyond_startup[sizeof(CaptureBuffers) > PICTAKE_STARTUP_BYTES
        ? sizeof(CaptureBuffers) - PICTAKE_STARTUP_BYTES
        : 1];
}
#endif
