// The fixed waits lengthened by the time the expected reply itself needs on the wire, so that a
// slow line can still answer in time.

#include <gtest/gtest.h>

#include <thread>

#include "tests/common/FastWaiter.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;

LinkSettings Line(std::uint8_t format, std::uint8_t baud) {
    LinkSettings s;
    s.frameFormatIndex = format;
    s.baudIndex = baud;
    return s;
}

TEST(WireTime, BitsPerCharacterTimesBytesOverBaudRoundedUp) {
    const struct {
        std::uint8_t format, baud;
        int bytes;
        long ms;
    } cases[] = {
        {1, 0, 105, 482},  // 8n2 at 2400: the slave devices read, 1155 bits
        {0, 0, 105, 438},  // 8n1: 10 bits a character
        {2, 0, 105, 482},  // 8e1: parity instead of the second stop bit
        {3, 0, 105, 482},  // 8o1
        {1, 0, 8, 37},     // a write reply at 2400
        {1, 2, 37, 43},    // 8n2 at 9600: 407 bits
        {0, 2, 24, 25},    // exactly 240 bits at 9600
        {0, 2, 96, 100},   // exactly 960 bits: no rounding up
        {1, 3, 13, 10},    // 14400
        {1, 7, 105, 11},   // 115200
        {1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << int(c.format) << ", baud index "
                                          << int(c.baud) << ", " << c.bytes << " bytes");
        EXPECT_EQ(WireTime(Line(c.format, c.baud), c.bytes).count(), c.ms);
    }
}

TEST(ReplyWait, TheFixedWaitPlusTheReplysWireTime) {
    EXPECT_EQ(ReplyWait(Line(1, 0), 300, 105), 782ms);
    EXPECT_EQ(ReplyWait(Line(1, 0), 1000, 8), 1037ms);
    EXPECT_EQ(ReplyWait(Line(1, 7), 500, 37), 504ms);
}

// Takes note of each wait asked for and returns at once.
class RecordingWaiter final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration, const std::function<bool()>&) override {
        waits.push_back(duration);
    }
    std::vector<std::chrono::milliseconds> waits;
};

TEST(ReplyWait, EachTransactionWaitsForItsOwnReply) {
    const struct {
        const char* name;
        std::uint8_t format, baud;
        bool read;
        Block block;
        std::chrono::milliseconds wait;
    } cases[] = {
        {"read 4300 x 50 at 2400 8n2", 1, 0, true, {4300, 50, 300}, 782ms},
        {"read 4003 x 3 at 2400 8n2", 1, 0, true, {4003, 3, 300}, 351ms},
        {"read 7643 x 6 at 9600 8e1", 2, 2, true, {7643, 6, 500}, 534ms},
        {"read 4025 x 4 at 115200 8n1", 0, 7, true, {4025, 4, 500}, 502ms},
        {"write 4300 x 50 at 2400 8n2", 1, 0, false, {4300, 50, 1000}, 1037ms},
        {"write 7643 x 2 at 4800 8n1", 0, 1, false, {7643, 2, 500}, 517ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        RecordingWaiter waiter;
        link.waiter = &waiter;
        link.settings = Line(c.format, c.baud);
        if (c.read) {
            ReadBlock(link, c.block);
        } else {
            WriteBlock(link, c.block);
        }
        EXPECT_EQ(waiter.waits, std::vector<std::chrono::milliseconds>{c.wait});
    }
}

// The slowest line end to end, with the real fixed waits: the panel sends its reply at the line's
// pace, so 105 bytes take longer than the 300 ms the read waits by itself.
class SlowLine : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim{1, sim::PanelComm{1, 1, 0}};  // address 1, 8n2, 2400 baud
    Link link;

    void SetUp() override {
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 0;
        for (int r = 4003; r <= 4005; ++r)
            sim.panel.SetRegister(r, static_cast<std::uint32_t>(r));
        for (int r = 4300; r < 4350; ++r)
            sim.panel.SetRegister(r, static_cast<std::uint32_t>(0xFFFF - r));
    }
};

TEST_F(SlowLine, TheSlaveDevicesReadSucceedsAt2400Baud) {
    ASSERT_NE(dynamic_cast<SleepingWaiter*>(link.waiter), nullptr);
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(ReadBlock(link, {4003, 3, 300}), ReadResult::Stored);
    EXPECT_EQ(ReadBlock(link, {4300, 50, 300}), ReadResult::Stored);
    EXPECT_EQ(link.image[4003], 4003u);
    EXPECT_EQ(link.image[4005], 4005u);
    for (int r = 4300; r < 4350; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(link.image[r], static_cast<std::uint32_t>(0xFFFF - r));
    }
    const auto exchanges = sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[1].reply.size(), 105u);
    EXPECT_EQ(exchanges[1].baud, 2400u);
}

TEST_F(SlowLine, AWaiterThatStopsWhenTheReplyIsCompleteHasAllOfIt) {
    test::FastWaiter noSettle(0ms);  // looks every millisecond; a byte takes 4.6 ms here
    link.waiter = &noSettle;
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(ReadBlock(link, {4003, 3, 300}), ReadResult::Stored);
    EXPECT_EQ(link.image[4005], 4005u);
    link.image[4025] = 80;
    EXPECT_EQ(WriteBlock(link, {4025, 4, 500}, WriteCheck::Function16), WriteResult::Done);
    EXPECT_EQ(sim.panel.Register(4025), 80u);
}

// Sleeps at most the fixed 300 ms, as the read did before its wait was lengthened.
class FixedOnlyWaiter final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration, const std::function<bool()>&) override {
        std::this_thread::sleep_for(std::min(duration, 300ms));
    }
};

TEST_F(SlowLine, TheFixedWaitAloneIsTooShortThere) {
    FixedOnlyWaiter fixedOnly;
    link.waiter = &fixedOnly;
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(ReadBlock(link, {4300, 50, 300}), ReadResult::Missing);
    EXPECT_EQ(link.image[4300], 0u);
}

}  // namespace
}  // namespace hb27
