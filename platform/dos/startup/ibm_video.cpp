#include "platform/startup/ibm_video.h"

namespace {

// INT 10h AX = 1D02h, BX = FFFFh: BX on return.
uint16_t video_1d02();
// clang-format off
#pragma aux video_1d02 = \
    "push bp" \
    "mov ax, 1D02h" \
    "mov bx, 0FFFFh" \
    "int 10h" \
    "pop bp" \
    __value [__bx] \
    __modify [__ax __bx __cx __dx __si __di __es]
// clang-format on

}

uint16_t ibm_video_1d02()
{
    return video_1d02();
}
