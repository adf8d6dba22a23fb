#include "pictake/scratch/buffers.h"

CaptureBuffers capture_buffers;
