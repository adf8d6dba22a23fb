#include "scancode/scancode.h"

#include "common/key_state.h"
#include "common/startup/machine.h"
#include "platform/console.h"
#include "runtime/format.h"
#include "runtime/string.h"

uint8_t current_keys[kKeyCodeCount];
uint8_t previous_keys[kKeyCodeCount];

namespace {

const uint8_t kEscape = 27;

void report_keys()
{
    rt::printf("現在のキーコード = ");
    for (uint16_t code = 0; code < kKeyCodeCount; ++code) {
        if (current_keys[code] != 0) {
            rt::printf("%02X", static_cast<unsigned>(code));
        }
    }
    rt::printf("\n");
}

}

void read_key_states(uint8_t* states)
{
    for (uint16_t code = 0; code < kKeyCodeCount; ++code) {
        states[code] = key_is_down(static_cast<uint8_t>(code)) != 0 ? 1 : 0;
    }
}

int16_t scancode_main(int, char**)
{
    rt::printf("PC-98のスキャンコード調査用ユーティリティです。\nESC打鍵で終了します。\n");
    if (identify_machine() != machine_kind::NecPc) {
        rt::printf("Current environment is not NEC PC. Aborted.\n");
        return -1;
    }

    // Keys already held at the start are the reference, not news.
    read_key_states(current_keys);
    rt::memcpy(previous_keys, current_keys, kKeyCodeCount);
    for (;;) {
        read_key_states(current_keys);
        if (rt::memcmp(current_keys, previous_keys, kKeyCodeCount) != 0) {
            report_keys();
            rt::memcpy(previous_keys, current_keys, kKeyCodeCount);
        }
        // Reading the character also consumes keys that are not ESC.
        if (keyboard_char_waiting() && keyboard_read_char() == kEscape) {
            break;
        }
    }
    return 0;
}
