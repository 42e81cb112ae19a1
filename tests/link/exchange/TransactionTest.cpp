// The one read and the one write routine against the simulated panel, with each bad reply a
// panel can give.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "tests/common/FastWaiter.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using Kind = sim::Fault::Kind;

// The names let EXPECT_STREQ print words when a result is wrong, where the enum value alone would
// show only a number. The two overloads are told apart by the argument's type.
const char* Name(ReadResult r) {
    switch (r) {
        case ReadResult::Stored:
            return "Stored";
        case ReadResult::Rejected:
            return "Rejected";
        case ReadResult::Missing:
            return "Missing";
    }
    // Reached only by a value outside the three enumerators; a cast number then still yields a
    // printable string rather than running off the end of the function.
    return "?";
}

// Callers compare the returned strings with EXPECT_STREQ, which compares the text; EXPECT_EQ on
// two char pointers would compare addresses.
const char* Name(WriteResult r) {
    switch (r) {
        case WriteResult::Done:
            return "Done";
        case WriteResult::Rejected:
            return "Rejected";
        case WriteResult::Missing:
            return "Missing";
    }
    return "?";
}

// The register image filled with values no panel sends, so any store shows.
void Mark(RegisterImage& image) {
    // A different marker for each bank, so a wrong cell also tells which bank it came from. 0xDEAD
    // and 0xBEEF fit the 16-bit registers, 0xDEADBEEF fills a 32-bit cell.
    for (auto& c : image.Bank4000)
        c = 0xDEAD;
    for (auto& c : image.Bank4300)
        c = 0xBEEF;
    for (auto& c : image.Bank7500)
        c = 0xDEADBEEF;
}

// A panel at address 1, 8n2, 9600 baud, and a link set as start-up leaves it.
struct Bench {
    // Members are built in the order they are declared, so lockDir must stay ahead of lockEnv,
    // whose initialiser takes its path.
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim;
    Link link;
    test::FastWaiter fastWaiter;

    Bench() {
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        // The link keeps a pointer to a member of this same Bench, so a Bench must stay where it
        // was built: a copy's link would still point at the first one's waiter.
        link.waiter = &fastWaiter;
    }
};

// Before each read the expected image is taken as a copy of the whole image with only the block's
// cells replaced, so a value stored in any other cell fails the comparison as well.
TEST(ReadBlock, StoresTheBlocksTheScreensRead) {
    const Block blocks[] = {{4006, 16, 500}, {7610, 8, 500}, {4003, 3, 300}, {4300, 50, 300},
                            {4025, 4, 500},  {4029, 2, 500}, {7643, 6, 500}};
    Bench b;
    // Registers 4000 to 4002 keep the panel's own values: they hold its address, frame format and
    // speed code, as the CommChange tests use them. No block read here covers a skipped register,
    // so nothing is left unchecked.
    for (int r = 4000; r < 4040; ++r)
        if (r > 4002 && (r < 4022 || r > 4024))
            b.sim.panel.SetRegister(r, static_cast<std::uint32_t>(r * 13 % 65536));
    for (int r = 4300; r < 4350; ++r)
        b.sim.panel.SetRegister(r, 65535 - r);
    // Steps of one eighth are exact in a float, so the values survive the trip bit for bit:
    // register 7500 gets 937.5 - 900 = 37.5 and 7643 gets 55.375.
    for (int r = 7500; r < 7700; ++r)
        b.sim.panel.SetFloat(r, r / 8.0f - 900.0f);
    // Must follow the loop, which gave 4027 another value. With its top bit set, 0xFF38 would turn
    // into a huge number if the store widened it as signed; it has to arrive as 65336.
    b.sim.panel.SetRegister(4027, 0xFF38);
    Mark(b.link.image);
    ASSERT_TRUE(EnsurePortOpen(b.link));

    for (const Block& block : blocks) {
        SCOPED_TRACE(::testing::Message() << block.first << " x " << block.count);
        auto want = test::Cells(b.link.image);
        for (int r = block.first; r < block.first + block.count; ++r)
            want[r] = b.sim.panel.Register(r);
        EXPECT_STREQ(Name(ReadBlock(b.link, block)), "Stored");
        EXPECT_EQ(test::Cells(b.link.image), want);
        // The read must take its whole reply off the line, or the remainder would stand in front
        // of the next block's reply.
        EXPECT_EQ(PendingBytes(b.link), 0);
    }
    EXPECT_EQ(b.link.image[4027], 65336u);
    EXPECT_FLOAT_EQ(b.link.image.Float(7643), 7643 / 8.0f - 900.0f);

    // What went on the wire: one read request per block, from the link's address.
    const auto exchanges = b.sim.line->Exchanges();
    // Exactly one exchange for each block, so a read that succeeded only on a second try would
    // fail here.
    ASSERT_EQ(exchanges.size(), std::size(blocks));
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const auto& request = exchanges[i].request;
        // Eight bytes: address, function, first register, count and CRC, with the 16-bit numbers
        // high byte first. Register 4006 is 0x0FA6 and travels as 0x0F, 0xA6.
        ASSERT_EQ(request.size(), 8u);
        EXPECT_EQ(request[0], 1);
        EXPECT_EQ(request[1], 3);
        EXPECT_EQ(request[2] << 8 | request[3], blocks[i].first);
        EXPECT_EQ(request[4] << 8 | request[5], blocks[i].count);
    }
}

// Each fault is tried on a 16-bit and a 32-bit block against a marked image. Only the good reply
// may change cells; after the others the image must equal the copy taken before the read.
TEST(ReadBlock, ABadReplyLeavesTheImageAsItWas) {
    // The result shows how much arrived. For 4 registers 13 bytes are expected: 12 of them are
    // Rejected, while the 5 bytes of an exception count as Missing, like silence. The 1500 ms
    // delay lies far beyond the 300 ms wait and the 15 ms that 13 bytes need at 9600 baud.
    const struct {
        const char* name;
        std::optional<Fault> fault;
        ReadResult result;
    } cases[] = {
        {"good reply", std::nullopt, ReadResult::Stored},
        {"no reply", Fault{Kind::NoReply}, ReadResult::Missing},
        {"one byte short", Fault{Kind::ShortByOne}, ReadResult::Rejected},
        {"bad CRC", Fault{Kind::BadCrc}, ReadResult::Rejected},
        {"another address", Fault{Kind::OtherAddress}, ReadResult::Rejected},
        {"exception 2", Fault{Kind::Exception, 1, 2}, ReadResult::Missing},
        {"one stray byte after", Fault{Kind::StrayBytes, 1, 1}, ReadResult::Rejected},
        {"stray bytes after", Fault{Kind::StrayBytes, 1, 5}, ReadResult::Rejected},
        {"too late for the wait", Fault{Kind::Delay, 1, 1500}, ReadResult::Missing},
    };
    // Waits long enough for a loaded machine; only a missing reply waits them out.
    const Block blocks[] = {{4025, 4, 300}, {7643, 6, 300}};
    for (const Block& block : blocks) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << block.first);
            // A new panel and link for each case, so neither an unused fault nor a late byte
            // reaches the next one.
            Bench b;
            // The values are small, 25 to 28 for the first block and 3643 to 3648 for the second,
            // so none equals a marker.
            for (int r = block.first; r < block.first + block.count; ++r)
                b.sim.panel.SetRegister(r, static_cast<std::uint32_t>(r - 4000));
            if (c.fault) b.sim.panel.InjectFault(*c.fault);
            Mark(b.link.image);
            // Taken after Mark, so in the failing cases it demands that every marker is still
            // there.
            auto want = test::Cells(b.link.image);
            if (c.result == ReadResult::Stored) {
                for (int r = block.first; r < block.first + block.count; ++r)
                    want[r] = static_cast<std::uint32_t>(r - 4000);
            }
            ASSERT_TRUE(EnsurePortOpen(b.link));
            EXPECT_STREQ(Name(ReadBlock(b.link, block)), Name(c.result));
            EXPECT_EQ(test::Cells(b.link.image), want);
        }
    }
}

// A reply that comes after its read gave up is drained before the next request, never taken as
// that request's reply: the next read of the same window stores its own values.
TEST(ReadBlock, ALateReplyDoesNotSpoilTheNextRead) {
    // The late reply carries 25 to 28 in 13 bytes, while the second read expects 9 bytes with
    // 0x8000 and 0x0004. Taking the old bytes for the new reply would therefore show in the result
    // or in the cells.
    Bench b;
    for (int r = 4025; r < 4029; ++r)
        b.sim.panel.SetRegister(r, static_cast<std::uint32_t>(r - 4000));
    b.sim.panel.SetRegister(4029, 0x8000);
    b.sim.panel.SetRegister(4030, 0x0004);
    ASSERT_TRUE(EnsurePortOpen(b.link));
    // 600 ms is longer than the 300 ms wait with the reply's 15 ms of wire time added, so the
    // first read gives up before the panel answers.
    b.sim.panel.InjectFault({Kind::Delay, 1, 600});
    EXPECT_EQ(ReadBlock(b.link, {4025, 4, 300}), ReadResult::Missing);
    ASSERT_TRUE(b.sim.line->WaitForExchanges(1, 5s));
    std::this_thread::sleep_for(500ms);  // the late reply is on the line by now
    EXPECT_EQ(ReadBlock(b.link, {4029, 2, 300}), ReadResult::Stored);
    EXPECT_EQ(b.link.image[4029], 0x8000u);
    EXPECT_EQ(b.link.image[4030], 0x0004u);
}

// Each block is written and then compared cell by cell with what the panel now holds. The image is
// only the source, so it must be the same before and after.
TEST(WriteBlock, SendsTheBlockFromItsBank) {
    Bench b;
    // Index i of Bank4000 is register 4000 + i, and likewise for Bank4300. The values stay below
    // 65536, the largest being 60049, so a 16-bit register holds them whole.
    for (int i = 0; i < 40; ++i)
        b.link.image.Bank4000[i] = static_cast<std::uint32_t>(100 + i);
    for (int i = 0; i < 50; ++i)
        b.link.image.Bank4300[i] = static_cast<std::uint32_t>(60000 + i);
    b.link.image.SetFloat(7643, 1.25f);
    b.link.image.SetFloat(7644, -0.5f);
    b.link.image.SetFloat(7610, 3.0e7f);
    ASSERT_TRUE(EnsurePortOpen(b.link));

    const Block blocks[] = {{4003, 3, 500}, {4300, 50, 1000}, {4025, 4, 500},
                            {7643, 2, 500}, {4006, 16, 500},  {7610, 8, 500}};
    for (const Block& block : blocks) {
        SCOPED_TRACE(::testing::Message() << block.first << " x " << block.count);
        const auto before = test::Cells(b.link.image);
        EXPECT_STREQ(Name(WriteBlock(b.link, block, WriteCheck::Function16)), "Done");
        for (int r = block.first; r < block.first + block.count; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(b.sim.panel.Register(r), b.link.image[r]);
        }
        EXPECT_EQ(test::Cells(b.link.image), before);
        EXPECT_EQ(PendingBytes(b.link), 0);
    }
    // Literal values tie registers to bank positions without going through the image's own lookup,
    // which the loop above uses: 4025 is Bank4000[25], filled with 125.
    EXPECT_EQ(b.sim.panel.Register(4300), 60000u);
    EXPECT_EQ(b.sim.panel.Register(4025), 125u);
    EXPECT_FLOAT_EQ(b.sim.panel.Float(7644), -0.5f);
}

// The same seven replies are judged under each of the three checks. Length accepts a damaged reply
// of about the right size, Function16 accepts only the good one, and None reports Done even when
// nothing came.
TEST(WriteBlock, EachCheckJudgesABadReplyAsItSays) {
    using enum WriteResult;
    const struct {
        const char* name;
        std::optional<Fault> fault;
        // The result wanted under each check, in the order of the checks array below.
        WriteResult length, function16, none;
        int leftWaiting;  // bytes still queued after a missing reply
    } cases[] = {
        {"good reply", std::nullopt, Done, Done, Done, 0},
        {"no reply", Fault{Kind::NoReply}, Missing, Missing, Done, 0},
        {"one byte short", Fault{Kind::ShortByOne}, Done, Rejected, Done, 0},
        {"bad CRC", Fault{Kind::BadCrc}, Done, Rejected, Done, 0},
        {"another address", Fault{Kind::OtherAddress}, Done, Rejected, Done, 0},
        {"exception 4", Fault{Kind::Exception, 1, 4}, Missing, Missing, Done, 5},
        {"stray bytes after", Fault{Kind::StrayBytes, 1, 3}, Done, Rejected, Done, 0},
    };
    const WriteCheck checks[] = {WriteCheck::Length, WriteCheck::Function16, WriteCheck::None};
    for (const auto& c : cases) {
        for (const WriteCheck check : checks) {
            // Picks the column of the table that belongs to the check being tried.
            const WriteResult want = check == WriteCheck::Length       ? c.length
                                     : check == WriteCheck::Function16 ? c.function16
                                                                       : c.none;
            SCOPED_TRACE(::testing::Message() << c.name << ", check " << static_cast<int>(check));
            Bench b;
            Mark(b.link.image);
            if (c.fault) b.sim.panel.InjectFault(*c.fault);
            const auto before = test::Cells(b.link.image);
            ASSERT_TRUE(EnsurePortOpen(b.link));
            EXPECT_STREQ(Name(WriteBlock(b.link, {4025, 4, 300}, check)), Name(want));
            EXPECT_EQ(test::Cells(b.link.image), before);
            // Whatever arrived was taken out of the queue, except a reply judged missing.
            if (want != Missing) {
                // Rejected and Done alike leave an empty queue. That includes the None check after
                // an exception: its 5 bytes are not judged, yet they are removed.
                EXPECT_EQ(PendingBytes(b.link), 0);
            } else {
                // Polled, since the bytes may still be arriving when the write returns. An
                // exception leaves 5: address, function with its top bit set, code and two CRC
                // bytes. After no reply the count is 0.
                EXPECT_TRUE(
                    test::Eventually([&] { return PendingBytes(b.link) == c.leftWaiting; }));
            }
        }
    }
}

// Transactions need an open port as a precondition. Without one they report Missing, leave the
// image alone and send nothing, so a caller has to run EnsurePortOpen first.
TEST(Transactions, OnAClosedPortNothingIsSentAndTheReplyIsMissing) {
    Bench b;
    Mark(b.link.image);
    const auto before = test::Cells(b.link.image);
    // A wait of only 50 ms, since no reply can come on a closed port.
    EXPECT_STREQ(Name(ReadBlock(b.link, {4025, 4, 50})), "Missing");
    EXPECT_STREQ(Name(WriteBlock(b.link, {4025, 4, 50})), "Missing");
    EXPECT_FALSE(b.link.portOpen()) << "the routines do not open the port themselves";
    EXPECT_EQ(test::Cells(b.link.image), before);
    EXPECT_TRUE(b.sim.line->Exchanges().empty());
}

TEST(EnsurePortOpen, OpensWithTheLinksIndicesOnlyWhenClosed) {
    Bench b;
    b.link.settings.frameFormatIndex = 1;
    b.link.settings.baudIndex = 2;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    EXPECT_TRUE(b.link.portOpen());
    // Kept to compare after the second call, which must return true and leave the open port as it
    // is.
    const int handle = b.link.port.handle;
    EXPECT_TRUE(EnsurePortOpen(b.link));
    EXPECT_EQ(b.link.port.handle, handle) << "an open port is not reopened";

    // The port opened at the link's settings: the panel hears it.
    EXPECT_STREQ(Name(WriteBlock(b.link, {4025, 4, 500}, WriteCheck::Function16)), "Done");

    // The port has to be closed first: with an open one EnsurePortOpen returns true without
    // looking at the device, and the missing path below would never be tried.
    ASSERT_EQ(ClosePort(b.link), 1);
    const test::ScopedEnv missing("HB27_COM1", b.lockDir / "no-such-device");
    EXPECT_FALSE(EnsurePortOpen(b.link));
    // The link and its port each report whether they are open, and both must say no after a failed
    // open.
    EXPECT_FALSE(b.link.portOpen());
    EXPECT_FALSE(b.link.port.isOpen());
}

// A reply of 12 bytes to a read of 4 registers: byte count 7 (odd) and a CRC good over its 12
// bytes, so it passes the length test and the address and CRC check. Whether a store that trusts
// the expected 13-byte length finds a good CRC depends only on byte 12, left from earlier.
test::Bytes OneShortWithGoodCrc(std::uint8_t* matchingStale) {
    // Tries seeds until one fits. The seed's low byte goes into frame[3] and its high byte into
    // frame[9], so the other data bytes stay fixed while the CRC varies.
    for (int seed = 0; seed < 65536; ++seed) {
        test::Bytes frame = {0x01, 0x03, 0x07, 0x00, 0x11,
                             0x00, 0x22, 0x00, 0x33, static_cast<std::uint8_t>(seed >> 8)};
        frame[3] = static_cast<std::uint8_t>(seed);
        // The first argument is the index of the last byte, not a length: 9 covers the ten bytes
        // built so far.
        const std::uint16_t crc = ModbusCrc16(9, frame.data());
        frame.push_back(static_cast<std::uint8_t>(crc >> 8));
        frame.push_back(static_cast<std::uint8_t>(crc));
        // The CRC over 11 bytes is what a reader expecting 13 would compute, with bytes 11 and 12
        // as the CRC. Byte 11 is already in the frame, so its match is searched for; byte 12 lies
        // behind the frame and is handed back as the stale byte that would complete it.
        const std::uint16_t longer = ModbusCrc16(10, frame.data());
        if (static_cast<std::uint8_t>(longer >> 8) == frame[11]) {
            *matchingStale = static_cast<std::uint8_t>(longer);
            return frame;
        }
    }
    // No seed fitted. The empty frame then fails the caller's check for 12 bytes.
    return {};
}

// Puts a reply on the line while the link waits, then waits until the link sees all of it.
class ReplyingWaiter final : public Waiter {
public:
    // The pty and the link are held by reference and must outlive the waiter; the reply is its own
    // copy.
    ReplyingWaiter(const test::Pty& pty, const Link& link, test::Bytes reply)
        : pty_(pty), link_(link), reply_(std::move(reply)) {}
    // Ignores both the duration and the stop condition: the wait ends when the reply is queued, so
    // timing plays no part in the test.
    void Wait(std::chrono::milliseconds, const std::function<bool()>&) override {
        pty_.Drain();  // the request
        pty_.Write(reply_);
        // Returning earlier would let the read judge only part of the reply, and the test would no
        // longer be about the one missing byte.
        test::Eventually([&] { return PendingBytes(link_) >= static_cast<int>(reply_.size()); });
    }

private:
    const test::Pty& pty_;
    const Link& link_;
    test::Bytes reply_;
};

using ReadBlockOnPty = test::LinkOnPty;

TEST_F(ReadBlockOnPty, AReplyOneByteShortIsRejectedWhateverByteWasLeftInTheBuffer) {
    std::uint8_t matching = 0;
    const test::Bytes reply = OneShortWithGoodCrc(&matching);
    ASSERT_EQ(reply.size(), 12u);
    // The first stale byte makes a 13-byte frame with a good CRC, the second is its complement and
    // cannot. Both must give the same result, which shows that the leftover byte has no say.
    for (const std::uint8_t stale : {matching, static_cast<std::uint8_t>(matching ^ 0xFF)}) {
        SCOPED_TRACE(static_cast<int>(stale));
        OpenCom1();
        ReplyingWaiter replying(pty, link, reply);
        link.waiter = &replying;
        Mark(link.image);
        const auto before = test::Cells(link.image);
        // The reply fills indices 0 to 11, so index 12 is the first byte it does not overwrite.
        link.port.rxBuffer[12] = stale;  // from an earlier exchange
        EXPECT_STREQ(Name(ReadBlock(link, {4025, 4, 500})), "Rejected");
        EXPECT_EQ(test::Cells(link.image), before);
        EXPECT_FALSE(link.journal.Known(4025, 4));
        EXPECT_EQ(link.journal.last(), Outcome::Rejected);
        ClosePort(link);
    }
}

TEST(LinkJournal, RecordsEachOutcomeAndTheRegistersAGoodReadBrought) {
    Bench b;
    int told = 0;
    // Counts the notifications, to show below that each recorded outcome gives one.
    b.link.journal.changed = [&] { ++told; };
    EXPECT_EQ(b.link.journal.last(), Outcome::None);
    ASSERT_TRUE(EnsurePortOpen(b.link));

    const auto start = std::chrono::system_clock::now();
    EXPECT_STREQ(Name(ReadBlock(b.link, {4025, 4, 300})), "Stored");
    EXPECT_EQ(b.link.journal.last(), Outcome::Read);
    EXPECT_GE(b.link.journal.time(), start);
    // The read brought 4025 to 4028. A range is known only if all of it is: 4026 and 4027 are, but
    // 4024 and 4025 are not, since 4024 was never read.
    EXPECT_TRUE(b.link.journal.Known(4025, 4));
    EXPECT_TRUE(b.link.journal.Known(4026, 2));
    EXPECT_FALSE(b.link.journal.Known(4024, 2));
    EXPECT_FALSE(b.link.journal.Known(4029, 2));

    EXPECT_STREQ(Name(WriteBlock(b.link, {4029, 2, 300}, WriteCheck::Function16)), "Done");
    EXPECT_EQ(b.link.journal.last(), Outcome::Written);
    EXPECT_FALSE(b.link.journal.Known(4029, 2)) << "a write does not make the panel's values known";

    b.sim.panel.InjectFault({Kind::BadCrc});
    EXPECT_STREQ(Name(ReadBlock(b.link, {4029, 2, 300})), "Rejected");
    EXPECT_EQ(b.link.journal.last(), Outcome::Rejected);
    EXPECT_FALSE(b.link.journal.Known(4029, 2));

    b.sim.panel.InjectFault({Kind::NoReply});
    // The wait is short because the injected fault lets no reply come.
    EXPECT_STREQ(Name(WriteBlock(b.link, {4029, 2, 100}, WriteCheck::Function16)), "Missing");
    EXPECT_EQ(b.link.journal.last(), Outcome::Missing);

    ClosePort(b.link);
    const test::ScopedEnv missing("HB27_COM1", b.lockDir / "no-such-device");
    EXPECT_FALSE(EnsurePortOpen(b.link));
    EXPECT_EQ(b.link.journal.last(), Outcome::NoPort);
    // One each for the read, the write, the rejected read, the missing write reply and the failed
    // open. The successful open and the close add none.
    EXPECT_EQ(told, 5);

    // A file's load marks what it filled.
    b.link.journal.MarkKnown(4300, 50);
    // The mark covers 4300 to 4349; a count of 51 reaches 4350, which was not marked.
    EXPECT_TRUE(b.link.journal.Known(4300, 50));
    EXPECT_FALSE(b.link.journal.Known(4300, 51));
}

// The first of two blocks meets an exception, and the callback's return value decides whether the
// second is still sent.
TEST(WriteBlocks, DrainsAFailedBlockAndGoesOnOrStopsAsTold) {
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        Bench b;
        ASSERT_TRUE(EnsurePortOpen(b.link));
        b.sim.panel.InjectFault({Kind::Exception, 1, 4});  // 5 bytes: counts as missing
        std::vector<int> failed;
        const bool all = WriteBlocks(b.link, {{4025, 4, 300}, {4029, 2, 300}},
                                     WriteCheck::Function16, [&](const Block& block, WriteResult) {
                                         failed.push_back(block.first);
                                         return goOn;
                                     });
        // False in both rounds: a later block that succeeds does not make up for the failed one.
        EXPECT_FALSE(all);
        // The callback hears of failures only, so the second block never appears here, even when
        // it was written.
        EXPECT_EQ(failed, std::vector<int>{4025});
        EXPECT_EQ(b.sim.line->Exchanges().size(), goOn ? 2u : 1u);
        EXPECT_TRUE(test::Eventually([&] { return PendingBytes(b.link) == 0; }))
            << "the exception reply was drained";
    }
}

TEST(SpeedCodes, OneTableForThePanelsCodesAndThePcsSpeeds) {
    EXPECT_EQ(SpeedCodeBauds, (std::array<std::uint32_t, 10>{2400, 4800, 9600, 14400, 19200, 28800,
                                                             38400, 57600, 76800, 115200}));
    // The PC has no 28800 or 76800, so codes 5 and 8 fall to the next slower speed: 5 gives index
    // 4, 19200 baud, and 8 gives index 6, 57600 baud.
    const int pcIndexOfCode[10] = {0, 1, 2, 3, 4, 4, 5, 6, 6, 7};
    for (int code = 0; code < 10; ++code)
        EXPECT_EQ(BaudIndexOfSpeedCode(code), pcIndexOfCode[code]) << code;
    const int codeOfPcIndex[8] = {0, 1, 2, 3, 4, 6, 7, 9};
    for (std::uint8_t index = 0; index < 8; ++index) {
        EXPECT_EQ(SpeedCodeOfBaudIndex(index), codeOfPcIndex[index]) << int(index);
        // The round trip holds from the PC's index to the code and back. It cannot hold the other
        // way for code 5, which goes to index 4 and returns as code 4.
        EXPECT_EQ(BaudIndexOfSpeedCode(SpeedCodeOfBaudIndex(index)), index);
    }
    EXPECT_EQ(BaudOfSpeedCode(5), 28800u);
    EXPECT_EQ(BaudOfSpeedCode(10), 0u);
    EXPECT_EQ(SpeedCodeOfBaud(1200), -1);
    // Exactly the code's speed, or none: restoring a panel never runs the PC at another speed.
    for (int code = 0; code < 10; ++code) {
        const std::optional<std::uint8_t> exact = ExactBaudIndexOfSpeedCode(code);
        // The two codes without an equal PC speed give no value here, where BaudIndexOfSpeedCode
        // gives the slower neighbour.
        if (code == 5 || code == 8) {
            EXPECT_FALSE(exact) << code;
        } else {
            ASSERT_TRUE(exact) << code;
            EXPECT_EQ(*exact, pcIndexOfCode[code]) << code;
        }
    }
    // The last code has only zeros in its low 32 bits. Cut to an int before the range check it
    // would pass as code 0, which is 2400 baud.
    for (const std::int64_t code : {-1LL, 10LL, 0x100000000LL})
        EXPECT_FALSE(ExactBaudIndexOfSpeedCode(code)) << code;
}

// Index 200 counts as 7 for the speed, the wire time and the panel's code. If one of them clamped
// differently, the wait would be worked out for a speed the line does not run at.
TEST(SpeedIndex, PastTheTableEveryPartOfTheLinkRunsAtTheFastestSpeed) {
    LinkSettings fastest, beyond;
    fastest.baudIndex = 7;
    beyond.baudIndex = 200;
    EXPECT_EQ(BaudOfIndex(200), 115200u);
    EXPECT_EQ(WireTime(beyond, 100), WireTime(fastest, 100));
    EXPECT_EQ(BaudIndexOfSpeedCode(42), 7);
    EXPECT_EQ(SpeedCodeOfBaudIndex(200), 9);
}

TEST(CommChange, AnExceptionToTheFirstWriteSwitchesNothingAndSendsNoMore) {
    Bench b;
    b.link.settings.frameFormatIndex = 1;
    b.link.settings.baudIndex = 2;
    // The wanted settings: address 7, frame format 2 and speed code 4, which is 19200 baud.
    b.link.image[4000] = 7;
    b.link.image[4001] = 2;
    b.link.image[4002] = 4;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    b.sim.panel.InjectFault({Kind::Exception, 1, 3});
    EXPECT_EQ(SendCommChange(b.link), CommChangeResult::Refused);
    // The second write belongs after the switch, so a refused first write must end the exchange
    // there, with link and panel both at their old settings.
    EXPECT_EQ(b.sim.line->Exchanges().size(), 1u);
    EXPECT_EQ(b.link.settings.frameFormatIndex, 1);
    EXPECT_EQ(b.link.settings.baudIndex, 2);
    EXPECT_TRUE(b.link.portOpen());
    EXPECT_EQ(b.sim.panel.Comm().address, 1);
}

// The change is written once at the old speed and once at the new one; a separate read then shows
// whether the panel answers at its new address.
TEST(CommChange, SendsTwiceAroundTheSwitchAndTheReadBackConfirmsIt) {
    Bench b;
    b.link.image[4000] = 7;
    b.link.image[4001] = 2;
    b.link.image[4002] = 4;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    EXPECT_EQ(SendCommChange(b.link), CommChangeResult::Sent);
    ReceiveReply(b.link);
    const auto exchanges = b.sim.line->Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    // The first write goes out at 9600, the speed the panel still has, and the second at 19200.
    EXPECT_EQ(exchanges[0].baud, 9600u);
    EXPECT_EQ(exchanges[1].baud, 19200u);
    // Speed code 4 and PC index 4 happen to be the same number, both 19200; from code 5 on the two
    // part.
    EXPECT_EQ(b.link.settings.baudIndex, 4);
    EXPECT_EQ(b.link.settings.frameFormatIndex, 2);
    EXPECT_EQ(b.link.settings.slaveAddress, 1) << "the link's address is not changed here";

    EXPECT_TRUE(ConfirmCommChange(b.link));
    const auto all = b.sim.line->Exchanges();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].request[0], 7) << "the read-back goes to the new address";
    EXPECT_EQ(all[2].request[1], 3);
    EXPECT_EQ(b.link.image[4000], 7u);

    // A panel that no longer answers there is not confirmed; the image keeps what was asked.
    b.sim.panel.InjectFault({Kind::NoReply});
    // The link is still at the new settings and only the reply is missing, so the answer must be
    // false without the asked values being replaced.
    EXPECT_FALSE(ConfirmCommChange(b.link));
    EXPECT_EQ(b.link.image[4000], 7u);
    EXPECT_EQ(b.link.image[4002], 4u);
}

}  // namespace
}  // namespace hb27
