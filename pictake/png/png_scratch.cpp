#include "pictake/png/png_scratch.h"

PngScratch png_scratch;
