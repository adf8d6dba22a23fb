// The IBM video BIOS, only for telling machines apart at start: on a PC-98,
// INT 10h is not the video BIOS.
#pragma once

#include <stdint.h>

// INT 10h with AX = 1D02h and BX = FFFFh; answers BX on return (FFFFh from
// a BIOS that does not know the function).
uint16_t ibm_video_1d02();
