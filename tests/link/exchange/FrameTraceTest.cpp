// What the link tells its observer about each exchange with the simulated panel: the request,
// then the reply as taken in, its absence, or bytes that belong to no request.

#include <gtest/gtest.h>

#include <optional>

#include "link/exchange/FrameDecode.h"
#include "link/exchange/FrameTrace.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using sim::Fault;
using Kind = sim::Fault::Kind;

// Keeps a copy of each record in the order the link reports them, so a test can read them by index
// after the exchange is over.
struct Recorder final : FrameObserver {
    void FrameSeen(const FrameRecord& record) override { records.push_back(record); }
    std::vector<FrameRecord> records;
};

// The link is given raw pointers to this object's own waiter and recorder, so a Bench must stay
// where it was built and not be copied. Members are built in the order declared: lockDir has to
// come before lockEnv, which takes its path.
struct Bench {
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim;
    Link link;
    test::FastWaiter fastWaiter;
    Recorder recorder;

    Bench() {
        // Format 1 and baud index 2 are what the tests below expect to find in each record, as
        // frameFormatIndex 1 and 9600 baud.
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        link.waiter = &fastWaiter;
        link.observer = &recorder;
        // Registers 4025 to 4028 get 25, 26, 27 and 28: four different values, so a reply with
        // registers swapped or repeated would not match byte for byte.
        for (int r = 4025; r <= 4028; ++r)
            sim.panel.SetRegister(r, static_cast<std::uint32_t>(r - 4000));
    }
};

constexpr Block kBrightness{4025, 4, 150};  // a short wait: some replies never come

// Turns the records into one line of words, such as "request reply", so that order and number are
// compared at once; no records give an empty string. PortFailed and LineLost both become "note",
// which no test here expects, so either one makes the comparison fail.
std::string Directions(const std::vector<FrameRecord>& records) {
    std::string text;
    for (const FrameRecord& r : records) {
        if (!text.empty()) text += ' ';
        switch (r.direction) {
            case FrameDirection::Request:
                text += "request";
                break;
            case FrameDirection::Reply:
                text += "reply";
                break;
            case FrameDirection::Missing:
                text += "missing";
                break;
            case FrameDirection::Stray:
                text += "stray";
                break;
            case FrameDirection::PortFailed:
            case FrameDirection::LineLost:
                text += "note";
                break;
        }
    }
    return text;
}

TEST(FrameTrace, EachExchangeAsTheObserverSeesIt) {
    const struct {
        const char* name;
        bool write;
        // Used by the write rows only; ReadBlock takes no check.
        WriteCheck check;
        // Empty when the panel is to answer normally.
        std::optional<Fault> fault;
        const char* directions;
        // A full read reply has 13 bytes: address, function, byte count, 4 registers of 2 bytes
        // and 2 of CRC. A write reply has 8, so 3 stray bytes behind it make 11. An exception has
        // 5, which stay waiting because the reply counts as missing.
        int replyBytes;  // of the reply record, or bytes waiting for a missing one
        // In these rows it is true just where a reply was taken in with at least the expected
        // length. It says nothing of the CRC: the row with the bad CRC is complete too.
        bool complete;
    } cases[] = {
        {"read", false, WriteCheck::Length, std::nullopt, "request reply", 13, true},
        {"read, no reply", false, WriteCheck::Length, Fault{Kind::NoReply}, "request missing", 0,
         false},
        {"read, one byte short", false, WriteCheck::Length, Fault{Kind::ShortByOne},
         "request reply", 12, false},
        {"read, exception", false, WriteCheck::Length, Fault{Kind::Exception, 1, 2},
         "request missing", 5, false},
        {"write", true, WriteCheck::Function16, std::nullopt, "request reply", 8, true},
        {"write, bad CRC", true, WriteCheck::Function16, Fault{Kind::BadCrc}, "request reply", 8,
         true},
        {"write, stray bytes", true, WriteCheck::Length, Fault{Kind::StrayBytes, 1, 3},
         "request reply", 11, true},
        {"write, exception", true, WriteCheck::Function16, Fault{Kind::Exception, 1, 4},
         "request missing", 5, false},
        {"write, nothing tested", true, WriteCheck::None, Fault{Kind::NoReply}, "request reply", 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row, so neither records nor an injected fault carry over to the
        // next.
        Bench b;
        ASSERT_TRUE(EnsurePortOpen(b.link));
        if (c.fault) b.sim.panel.InjectFault(*c.fault);
        if (c.write) {
            WriteBlock(b.link, kBrightness, c.check);
        } else {
            ReadBlock(b.link, kBrightness);
        }
        const auto& records = b.recorder.records;
        EXPECT_EQ(Directions(records), c.directions);
        // The checks below index records 0 and 1. A wrong number has already failed the comparison
        // above, so only this row is given up.
        if (records.size() != 2) continue;

        // The request as the panel heard it, with the line's settings and what it asked for.
        const auto exchanges = b.sim.line->Exchanges();
        // One exchange on the line also shows that a missing or faulty reply is not asked for
        // again.
        ASSERT_EQ(exchanges.size(), 1u);
        EXPECT_EQ(records[0].bytes, exchanges[0].request);
        for (const FrameRecord& r : records) {
            EXPECT_EQ(r.baud, 9600u);
            EXPECT_EQ(r.frameFormatIndex, 1);
        }
        // The reply record, even a missing one, carries what was asked: function 3 for a read, 16
        // for a write, with the first register and the count.
        EXPECT_EQ(records[1].requestFunction, c.write ? 16 : 3);
        EXPECT_EQ(records[1].requestFirst, 4025);
        EXPECT_EQ(records[1].requestCount, 4);
        // The length follows from the request, not from what came: it stays 13 for the read that
        // got only 12 bytes.
        EXPECT_EQ(records[1].expectedLength, c.write ? 8 : 13);
        EXPECT_EQ(records[1].complete, c.complete);
        EXPECT_GE(records[1].afterMs, 0);
        EXPECT_LE(records[0].time, records[1].time);
        if (records[1].direction == FrameDirection::Reply) {
            EXPECT_EQ(records[1].bytes.size(), static_cast<std::size_t>(c.replyBytes));
            // Compared with the first replyBytes bytes the panel sent. In the row that tests
            // nothing this is an empty range against an empty record.
            EXPECT_EQ(records[1].bytes, test::Bytes(exchanges[0].reply.begin(),
                                                    exchanges[0].reply.begin() + c.replyBytes));
        } else {
            // Bytes of a missing reply are only counted, not shown: 5 for an exception, 0 when the
            // panel kept silent.
            EXPECT_TRUE(records[1].bytes.empty());
            EXPECT_EQ(records[1].waitingBytes, c.replyBytes);
        }
    }
}

TEST(FrameTrace, NothingWithoutAnObserverOrAnOpenPort) {
    Bench b;
    // Cleared before the port opens, so the whole exchange runs without an observer; the read must
    // still store its values.
    b.link.observer = nullptr;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    EXPECT_EQ(ReadBlock(b.link, kBrightness), ReadResult::Stored);
    EXPECT_TRUE(b.recorder.records.empty());

    // A write on a closed port puts nothing on the line, so there is nothing to show.
    b.link.observer = &b.recorder;
    // WriteBlock does not open the port again by itself, so the write ends as Missing with no
    // request recorded.
    ClosePort(b.link);
    EXPECT_EQ(WriteBlock(b.link, kBrightness), WriteResult::Missing);
    EXPECT_TRUE(b.recorder.records.empty());
}

TEST(FrameTrace, DrainedBytesAreStray) {
    Bench b;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    b.sim.panel.InjectFault(Fault{Kind::Exception, 1, 2});
    // The write does not take in the 5 bytes of the exception. They stay at the port, where the
    // first drain finds them and reports them as one stray record.
    EXPECT_EQ(WriteBlock(b.link, kBrightness, WriteCheck::Length), WriteResult::Missing);
    EXPECT_EQ(DrainReply(b.link), 5);
    EXPECT_EQ(DrainReply(b.link), 0);  // nothing drained, nothing shown
    ASSERT_EQ(Directions(b.recorder.records), "request missing stray");
    const DecodedFrame d = DecodeFrame(b.recorder.records[2]);
    EXPECT_EQ(d.text, "5 bytes sueltos");
    EXPECT_EQ(b.recorder.records[2].bytes.size(), 5u);
}

TEST(FrameTrace, TheCommunicationChangeIsSeenToo) {
    Bench b;
    // These cells hold the settings to change to. The 4 in 4002 is the baud index of the 19200
    // expected below, against index 2 (9600) on the bench.
    b.link.image[4000] = 7;
    b.link.image[4001] = 2;
    b.link.image[4002] = 4;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    // Sent is the result although the second write gets no reply, since that silence is expected
    // here.
    ASSERT_EQ(SendCommChange(b.link), CommChangeResult::Sent);
    // The first write at the old settings, answered; the second at the new ones, to an address
    // the panel has just left, so unanswered.
    ASSERT_EQ(Directions(b.recorder.records), "request reply request missing");
    EXPECT_EQ(b.recorder.records[0].baud, 9600u);
    EXPECT_EQ(b.recorder.records[1].bytes.size(), 8u);
    EXPECT_EQ(b.recorder.records[2].baud, 19200u);
    // Both requests are the same bytes, slave address included; only the speed they go out at
    // differs.
    EXPECT_EQ(b.recorder.records[2].bytes, b.recorder.records[0].bytes);
}

}  // namespace
}  // namespace hb27
