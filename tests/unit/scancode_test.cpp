// scancode's loop against a scripted keyboard: each status check (INT 21h 0Bh)
// ends one pass of the loop, so the script gives the key state and any
// waiting character of every pass.
#include "scancode/scancode.h"
#include "sim_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Pass {
    std::vector<uint8_t> held;
    int character; // -1: none waiting
};

const std::string kIntro = "PC-98のスキャンコード調査用ユーティリティです。\r\nESC打鍵で終了します。\r\n";
const std::string kLine = "現在のキーコード = ";

class Scancode : public SimulatedPc98 {
protected:
    // Pass 0 is the reference poll, pass n the n-th loop iteration: its poll
    // of 128 codes sees the keys of pass n, and its status check finds the
    // pass's character waiting.
    void script(std::vector<Pass> passes)
    {
        passes_ = std::move(passes);
        machine().key_sense_hook = [this](uint8_t group) -> uint8_t {
            size_t pass = std::min(sense_calls_++ / 128, passes_.size() - 1);
            uint8_t state = 0;
            for (uint8_t code : passes_[pass].held) {
                if ((code >> 3) == group) {
                    state = static_cast<uint8_t>(state | (1u << (code & 7)));
                }
            }
            return state;
        };
        machine().input_status_hook = [this] {
            size_t pass = std::min(++status_checks_, passes_.size() - 1);
            if (passes_[pass].character >= 0) {
                machine().keyboard_input.push_back(static_cast<uint8_t>(passes_[pass].character));
            }
        };
    }

    int16_t run()
    {
        char name[] = "SCANCODE";
        char* argv[] = { name, nullptr };
        return scancode_main(1, argv);
    }

    std::string lines_after_intro()
    {
        const std::string& out = machine().standard_output;
        EXPECT_EQ(out.compare(0, kIntro.size(), kIntro), 0) << out;
        return out.substr(kIntro.size());
    }

private:
    std::vector<Pass> passes_;
    size_t sense_calls_ = 0;
    size_t status_checks_ = 0;
};

TEST_F(Scancode, KeysHeldAtStartPrintNothing)
{
    script({ { { 0x74 }, -1 }, { { 0x74 }, -1 }, { { 0x74 }, 27 } });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(lines_after_intro(), "");
}

TEST_F(Scancode, PressAndReleasePrintTwoLinesTheLastEmpty)
{
    script({ { {}, -1 }, { { 0x1D }, 'a' }, { {}, -1 }, { {}, 27 } });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(lines_after_intro(), kLine + "1D\r\n" + kLine + "\r\n");
}

TEST_F(Scancode, EveryHeldCodeInAscendingOrder)
{
    script({ { {}, -1 }, { { 0x74 }, -1 }, { { 0x74, 0x0A }, -1 }, { { 0x0A, 0x74, 0x00, 0x7F }, 27 } });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(lines_after_intro(), kLine + "74\r\n" + kLine + "0A74\r\n" + kLine + "000A747F\r\n");
}

TEST_F(Scancode, OtherCharactersAreConsumedAndIgnored)
{
    script({ { {}, -1 }, { {}, 'x' }, { {}, 13 }, { {}, 27 } });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(lines_after_intro(), "");
    EXPECT_TRUE(machine().keyboard_input.empty());
    EXPECT_EQ(machine().input_status_calls, 3);
}

TEST_F(Scancode, EachPollAsksEveryCodeOnce)
{
    script({ { {}, -1 }, { {}, 27 } });
    EXPECT_EQ(run(), 0);
    // Two polls (reference and one pass) of 128 codes, groups in order.
    ASSERT_EQ(machine().key_sense_calls.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(machine().key_sense_calls[i], (i % 128) >> 3) << "call " << i;
    }
}

TEST_F(Scancode, NotAPc98)
{
    sim::set_vector(0xDD, 0xF000, 0x0001);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(machine().standard_output, kIntro + "Current environment is not NEC PC. Aborted.\r\n");
    EXPECT_TRUE(machine().key_sense_calls.empty());
}

}
