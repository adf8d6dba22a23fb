// The simulated PC-98's side of platform/startup/ibm_video.h.
#include "platform/startup/ibm_video.h"

#include "platform/sim/machine.h"

uint16_t ibm_video_1d02()
{
    sim::Machine& m = sim::machine();
    ++m.video_1d02_calls;
    return m.video_1d02_bx;
}
