// The line's timing in one place: bits a character takes, the speed an index stands for (past the
// table the fastest, as the line opens it), wire times rounded up, the frame gap and the reply
// waits; and every user of it (transactions, the engine, the scan) agreeing with it.

#include <gtest/gtest.h>

#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"
#include "link/exchange/Scan.h"
#include "link/transport/LineTiming.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;

TEST(LineTiming, EachFormatAndSpeedIndexAsTheLineOpensIt) {
    const struct {
        std::uint8_t format, baud;
        int bits;
        std::uint32_t speed;
        long long eightBytesUs, gapUs, replyMs, probeUs;  // probe: 3.5 + 8 characters
    } cases[] = {
        {1, 2, 11, 9600, 9167, 4011, 121, 13178},  // 8n2 at 9600, the panel's start
        {0, 2, 10, 9600, 8334, 3646, 110, 11980},
        {2, 0, 11, 2400, 36667, 16042, 482, 52709},  // 8e1: parity instead of a stop bit
        {3, 3, 11, 14400, 6112, 2674, 81, 8785},     // 8o1 at 14400
        {0, 0, 10, 2400, 33334, 14584, 438, 47917},
        {0, 7, 10, 115200, 695, 304, 10, 999},
        {1, 7, 11, 115200, 764, 335, 11, 1099},
        {1, 8, 11, 115200, 764, 335, 11, 1099},      // past the table: the fastest speed
        {1, 255, 11, 115200, 764, 335, 11, 1099},    // never the slowest
        {4, 0, 11, 2400, 36667, 16042, 482, 52709},  // past the formats: as the last, 11 bits
        {255, 2, 11, 9600, 9167, 4011, 121, 13178},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "format " << int(c.format) << ", baud index " << int(c.baud));
        const LineTiming t = LineTiming::Of(c.format, c.baud);
        EXPECT_EQ(t.bitsPerCharacter, c.bits);
        EXPECT_EQ(t.baud, c.speed);
        EXPECT_EQ(t.Bytes(8).count(), c.eightBytesUs);
        EXPECT_EQ(t.FrameGap().count(), c.gapUs);
        EXPECT_EQ(t.HalfCharacters(7 + 16).count(), c.probeUs);
        EXPECT_EQ(t.BytesMs(105).count(), c.replyMs);
        EXPECT_EQ(t.ReplyWait(300, 105).count(), 300 + c.replyMs);
        EXPECT_EQ(ProbeCost({c.format, c.baud}, 100ms).count(), c.probeUs + 2 * 100000);
    }
}

TEST(LineTiming, RoundsUpOnlyWhatIsNotWhole) {
    const LineTiming t = LineTiming::Of(0, 2);  // 10 bits at 9600
    EXPECT_EQ(t.Bytes(96), 100000us);           // exactly 960 bits
    EXPECT_EQ(t.BytesMs(96), 100ms);
    EXPECT_EQ(t.BytesMs(97), 102ms);  // 101.04 ms
    EXPECT_EQ(t.Bytes(0), 0us);
    EXPECT_EQ(t.BytesMs(0), 0ms);
    EXPECT_EQ(t.HalfCharacters(1), 521us);  // 520.83
    // A speed that is not known (a panel's code without one) takes no time at all.
    const LineTiming unknown{11, 0};
    EXPECT_EQ(unknown.Bytes(100), 0us);
    EXPECT_EQ(unknown.BytesMs(100), 0ms);
    EXPECT_EQ(unknown.FrameGap(), 0us);
    static_assert(LineTiming::Of(1, 255).baud == 115200);
}

TEST(LineTiming, TransactionsAndTheEngineTimeAsItDoes) {
    Link link;
    Engine engine(link);
    for (std::uint8_t format : {0, 1, 2, 3, 4}) {
        for (std::uint8_t baud : {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}) {
            SCOPED_TRACE(::testing::Message()
                         << "format " << int(format) << ", baud index " << int(baud));
            link.settings.frameFormatIndex = format;
            link.settings.baudIndex = baud;
            const LineTiming t = LineTiming::Of(link.settings);
            EXPECT_EQ(t.baud, BaudOfIndex(baud));
            for (int bytes : {1, 8, 37, 105, 255}) {
                EXPECT_EQ(WireTime(link.settings, bytes), t.BytesMs(bytes));
                EXPECT_EQ(WireTimeExact(link.settings, bytes), t.Bytes(bytes));
                EXPECT_EQ(engine.WireTime(bytes), t.Bytes(bytes));
                EXPECT_EQ(ReplyWait(link.settings, 500, bytes), t.ReplyWait(500, bytes));
            }
            EXPECT_EQ(QuietGap(link.settings), t.FrameGap());
            EXPECT_EQ(engine.FrameGap(), t.FrameGap());
        }
    }
}

}  // namespace
}  // namespace hb27
