#include "pictake/png/png_scratch.h"

#ifdef PICTAKE_LAID_OUT_AT_START
PngScratch* png_scratch_at;
#else
namespace {
PngScratch scratch;
}
PngScratch* png_scratch_at = &scratch;
#endif
