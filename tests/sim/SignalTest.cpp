// Registers that move: the signals as the command line and the control FIFO give them, and the
// values a register takes over the panel's time.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "sim/Control.h"
#include "sim/Panel.h"
#include "sim/Signal.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;

TEST(Signal, ReadsEachKindAndRefusesTheRest) {
    // The refused texts have a period of 0, a field too few or too many, an unknown kind, a letter
    // for a number or negative noise. The noise of a sine may be left out.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"ramp:0:100:60", true},    {"sine:50:10:30:0.5", true}, {"step:-1:1:2", true},
        {"sine:50:10:30", true},    {"ramp:0:100:0", false},     {"ramp:0:100", false},
        {"ramp:0:100:60:1", false}, {"saw:0:1:1", false},        {"sine:a:1:1", false},
        {"sine:1:1:1:-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = ParseSignal(c.text);
        EXPECT_EQ(s.has_value(), c.ok);
        if (s) {
            // An accepted signal must turn back into exactly the text it came from.
            EXPECT_EQ(SignalText(*s), c.text);
        }
    }
    std::string error;
    // A signal needs a 32-bit float register, so 4006 is refused and 7649 accepted.
    EXPECT_FALSE(ParseRegisterSignal("4006=ramp:0:1:1", error));
    EXPECT_TRUE(ParseRegisterSignal("7649=ramp:0:1:1", error));
}

TEST(Signal, ARegisterFollowsItsSignalUntilSetByHand) {
    Panel panel;
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    panel.SetTimeSource([&] { return now; });
    panel.SetSignal(7500, ParseSignal("ramp:0:100:10"));
    panel.SetSignal(7501, ParseSignal("step:1:2:4"));
    panel.SetSignal(7502, ParseSignal("sine:50:10:8:0.5"));
    // Signals count from the moment they are set. At 12 s the ramp of 10 s is 2 s into its second
    // round, giving 20. The step of 4 s is low for the first half of each period and high for the
    // second, so 9 s, 1 s into a period, gives 1.
    const struct {
        std::chrono::milliseconds at;
        float ramp, step;
    } cases[] = {{0ms, 0, 1}, {2500ms, 25, 2}, {3900ms, 39, 2}, {9000ms, 90, 1}, {12000ms, 20, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.count());
        now = std::chrono::steady_clock::time_point{} + 1h + c.at;
        EXPECT_NEAR(panel.Float(7500), c.ramp, 1e-3);
        EXPECT_EQ(panel.Float(7501), c.step);
        // The sine stays within its amplitude of 10 plus the noise of 0.5.
        EXPECT_NEAR(panel.Float(7502), 50, 10.5);
    }
    now += 2s;  // 14 s: three quarters of the sine's period, its bottom within the noise
    EXPECT_NEAR(panel.Float(7502), 40, 0.5);
    // A value set by hand removes the signal, so it stays put as time goes on.
    panel.SetFloat(7500, 7.0f);
    now += 1s;
    EXPECT_EQ(panel.Float(7500), 7.0f);
    EXPECT_FALSE(panel.SignalOf(7500));
}

}  // namespace
}  // namespace hb27::sim
