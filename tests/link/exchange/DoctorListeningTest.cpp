// Listening to the bus: the frames found in heard bytes by their CRC and shape, the inverted
// ones of a bus with A and B swapped, and another master's polls heard on the simulated panel's
// line with nothing sent, each burst shown to the observer.

#include <gtest/gtest.h>

#include "link/exchange/BusListening.h"
#include "link/exchange/Link.h"
#include "link/modbus/Frames.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes WithCrc(Bytes frame) {
    AppendCrc(frame);
    return frame;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Listener, FindsFramesByTheirCrcAndShape) {
    const Bytes poll = WithCrc({5, 3, 0, 0, 0, 2});
    const Bytes reply = WithCrc({5, 3, 4, 0, 1, 0, 2});
    const Bytes write = WithCrc({7, 16, 0, 10, 0, 1, 2, 0, 9});
    const Bytes ack = WithCrc({7, 16, 0, 10, 0, 1});
    const Bytes refusal = WithCrc({7, 0x83, 2});
    const struct {
        const char* what;
        Bytes heard;
        std::vector<Bytes> frames;
        std::vector<bool> requests;
    } cases[] = {
        {"a poll and its reply run together", Cat({poll, reply}), {poll, reply}, {true, false}},
        {"noise around a write and its ack",
         Cat({{0xFF, 0x00}, write, {0x42}, ack}),
         {write, ack},
         {true, false}},
        {"a refusal", refusal, {refusal}, {false}},
        {"a frame with a bad CRC", Cat({Bytes(poll.begin(), poll.end() - 1), {0}}), {}, {}},
        {"nothing", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FoundFrame> found = FindFrames(c.heard);
        ASSERT_EQ(found.size(), c.frames.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].bytes, c.frames[i]);
            EXPECT_EQ(found[i].request, c.requests[i]);
        }
    }
    // Bytes with every bit inverted are frames only once inverted back.
    const HeardBurst swapped{Inverted(reply), {}};
    const BusTraffic t = JudgeTraffic({swapped});
    EXPECT_EQ(t.frames, 0);
    EXPECT_EQ(t.invertedFrames, 1);
    EXPECT_EQ(t.bytes, static_cast<int>(reply.size()));
}

class Watcher final : public FrameObserver {
public:
    void FrameSeen(const FrameRecord& r) override { records.push_back(r); }
    std::vector<FrameRecord> records;
};

TEST(Listener, HearsAnotherMastersPollsWithNothingSent) {
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim;
    sim.line->SetOtherMaster({{5, 6}, 60ms});
    Link link;
    Watcher watcher;
    link.observer = &watcher;
    link.settings.baudIndex = 2;
    ASSERT_TRUE(EnsurePortOpen(link));
    const std::vector<HeardBurst> bursts = ListenToBus(link, 600ms);
    const BusTraffic t = JudgeTraffic(bursts);
    EXPECT_GE(t.requests, 3);
    EXPECT_EQ(t.polled, (std::vector<int>{5, 6}));
    EXPECT_EQ(t.functions, std::vector<int>{3});
    EXPECT_EQ(sim.line->ExchangeCount(), 0u);  // nothing went out
    // Every burst was shown as it was heard.
    ASSERT_EQ(watcher.records.size(), bursts.size());
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_EQ(watcher.records[i].direction, FrameDirection::Stray);
        EXPECT_EQ(watcher.records[i].bytes, bursts[i].bytes);
    }
}

}  // namespace
}  // namespace hb27
