// The PC-98 key state, apart from the machine identification: the hotkey
// handler senses keys at interrupt time long after the start-up checks ran.
#include "common/key_state.h"

#include "platform/bios.h"

bool key_is_down(uint8_t code)
{
    uint8_t group = static_cast<uint8_t>(code >> 3);
    uint8_t mask = static_cast<uint8_t>(1u << (code & 7));
    return (bios_key_sense(group) & mask) != 0;
}
