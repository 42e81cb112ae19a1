// The one read and the one write routine against the simulated panel, with each bad reply a
// panel can give.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "FastWaiter.h"
#include "LinkTestSupport.h"
#include "SimulatedPanel.h"

namespace hb27 {
namespace {

using sim::Fault;
using Kind = sim::Fault::Kind;

// The tests compare results through these names with EXPECT_STREQ, so a mismatch prints as
// "Rejected" against "Stored" instead of as raw enum values.
const char* Name(ReadResult r) {
    switch (r) {
        case ReadResult::Stored:
            return "Stored";
        case ReadResult::Rejected:
            return "Rejected";
        case ReadResult::Missing:
            return "Missing";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch, a
    // compiler that warns on unhandled enumerators can point here when one is added.
    return "?";
}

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
    // Banks 4000 and 4300 get marks that fit 16 bits, while the 7500 bank, whose cells hold
    // floats, gets one that fills all 32, so a store of only half a cell shows there too.
    for (auto& c : image.Bank4000)
        c = 0xDEAD;
    for (auto& c : image.Bank4300)
        c = 0xBEEF;
    for (auto& c : image.Bank7500)
        c = 0xDEADBEEF;
}

// A panel at address 1, 8n2, 9600 baud, and a link set as start-up leaves it.
struct Bench {
    // Member order matters: lockEnv takes its value from lockDir, so the folder has to be
    // constructed first, and both stand before the link so that they outlive it.
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim;
    Link link;
    test::FastWaiter fastWaiter;

    Bench() {
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        // The link keeps a pointer to this bench's own member, so a copied Bench would have a link
        // that still points at the waiter of the original.
        link.waiter = &fastWaiter;
    }
};

TEST(ReadBlock, StoresTheBlocksTheScreensRead) {
    // The blocks do not overlap, so no read can hide what an earlier one stored. Together they
    // reach all three banks, including the whole of 4300 to 4349.
    const Block blocks[] = {{4006, 16, 500}, {7610, 8, 500}, {4003, 3, 300}, {4300, 50, 300},
                            {4025, 4, 500},  {4029, 2, 500}, {7643, 6, 500}};
    Bench b;
    // Registers 4000 to 4002 and 4022 to 4024 are left unset, and no block above touches them. The
    // others get distinct values, such as 4025 * 13 = 52325.
    for (int r = 4000; r < 4040; ++r)
        if (r > 4002 && (r < 4022 || r > 4024))
            b.sim.panel.SetRegister(r, static_cast<std::uint32_t>(r * 13 % 65536));
    for (int r = 4300; r < 4350; ++r)
        b.sim.panel.SetRegister(r, 65535 - r);
    // Eighths are exact in binary, so the floats lose nothing: 7643 / 8 - 900 is 55.375.
    for (int r = 7500; r < 7700; ++r)
        b.sim.panel.SetFloat(r, r / 8.0f - 900.0f);
    // Has to follow the loop above, which also sets 4027. As a signed 16-bit number 0xFF38 would
    // be -200, which makes it a probe for sign extension.
    b.sim.panel.SetRegister(4027, 0xFF38);
    Mark(b.link.image);
    ASSERT_TRUE(EnsurePortOpen(b.link));

    for (const Block& block : blocks) {
        SCOPED_TRACE(::testing::Message() << block.first << " x " << block.count);
        // The expectation starts from the image as it stands now, not from the marks, so cells
        // stored by earlier blocks must survive and cells outside this block must not change.
        auto want = test::Cells(b.link.image);
        for (int r = block.first; r < block.first + block.count; ++r)
            want[r] = b.sim.panel.Register(r);
        EXPECT_STREQ(Name(ReadBlock(b.link, block)), "Stored");
        EXPECT_EQ(test::Cells(b.link.image), want);
        EXPECT_EQ(PendingBytes(b.link), 0);
    }
    // The cell holds the register zero-extended: 0xFF38 reads as 65336, where a sign-extended
    // store would give 4294967096.
    EXPECT_EQ(b.link.image[4027], 65336u);
    EXPECT_FLOAT_EQ(b.link.image.Float(7643), 7643 / 8.0f - 900.0f);

    // What went on the wire: one read request per block, from the link's address.
    const auto exchanges = b.sim.line->Exchanges();
    // An assertion that ends the test, because the loop below uses the same index for the
    // exchanges and for blocks.
    ASSERT_EQ(exchanges.size(), std::size(blocks));
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const auto& request = exchanges[i].request;
        // Address, function, two bytes of first register, two of count and two of CRC.
        ASSERT_EQ(request.size(), 8u);
        EXPECT_EQ(request[0], 1);
        EXPECT_EQ(request[1], 3);
        // Both numbers go high byte first: 4006 is 0x0FA6, sent as 0x0F then 0xA6.
        EXPECT_EQ(request[2] << 8 | request[3], blocks[i].first);
        // The count is the block's own also in the float bank: 7610 x 8 asks for 8, although each
        // cell there is 32 bits wide.
        EXPECT_EQ(request[4] << 8 | request[5], blocks[i].count);
    }
}

TEST(ReadBlock, ABadReplyLeavesTheImageAsItWas) {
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
            // A new bench for each case, so neither a fault nor bytes left in the queue can reach
            // the next one.
            Bench b;
            for (int r = block.first; r < block.first + block.count; ++r)
                b.sim.panel.SetRegister(r, static_cast<std::uint32_t>(r - 4000));
            if (c.fault) b.sim.panel.InjectFault(*c.fault);
            Mark(b.link.image);
            // Starts as all marks, and only the good reply replaces the block's cells, so a bad
            // reply that was stored even in part fails the comparison.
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

TEST(WriteBlock, SendsTheBlockFromItsBank) {
    Bench b;
    // The index is the register less the bank's first, so register 4025 is Bank4000[25] and holds
    // 125.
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
            // Compares raw cells, so in the float bank the bit patterns must match, not just the
            // rounded values.
            EXPECT_EQ(b.sim.panel.Register(r), b.link.image[r]);
        }
        EXPECT_EQ(test::Cells(b.link.image), before);
        EXPECT_EQ(PendingBytes(b.link), 0);
    }
    // Fixed numbers, independent of the image's own lookup by register, which the loop above
    // relies on for its expected values.
    EXPECT_EQ(b.sim.panel.Register(4300), 60000u);
    EXPECT_EQ(b.sim.panel.Register(4025), 125u);
    EXPECT_FLOAT_EQ(b.sim.panel.Float(7644), -0.5f);
}

TEST(WriteBlock, EachCheckJudgesABadReplyAsItSays) {
    using enum WriteResult;
    const struct {
        const char* name;
        std::optional<Fault> fault;
        // One expected result for each WriteCheck. Length accepts the short, corrupted and
        // misaddressed replies that Function16 rejects, and None reports Done even when nothing
        // came back.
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
                EXPECT_EQ(PendingBytes(b.link), 0);
            } else {
                // Polled because the bytes may still be on their way when WriteBlock gives up.
                // After no reply at all the expected count is 0.
                EXPECT_TRUE(
                    test::Eventually([&] { return PendingBytes(b.link) == c.leftWaiting; }));
            }
        }
    }
}

// The bench opens no port by itself, and EnsurePortOpen is deliberately not called here, unlike in
// the tests above.
TEST(Transactions, OnAClosedPortNothingIsSentAndTheReplyIsMissing) {
    Bench b;
    Mark(b.link.image);
    const auto before = test::Cells(b.link.image);
    EXPECT_STREQ(Name(ReadBlock(b.link, {4025, 4, 50})), "Missing");
    EXPECT_STREQ(Name(WriteBlock(b.link, {4025, 4, 50})), "Missing");
    EXPECT_EQ(b.link.settings.portOpen, 0) << "the routines do not open the port themselves";
    EXPECT_EQ(test::Cells(b.link.image), before);
    EXPECT_TRUE(b.sim.line->Exchanges().empty());
}

TEST(EnsurePortOpen, OpensWithTheLinksIndicesOnlyWhenClosed) {
    Bench b;
    b.link.settings.frameFormatIndex = 1;
    b.link.settings.baudIndex = 2;
    ASSERT_TRUE(EnsurePortOpen(b.link));
    EXPECT_EQ(b.link.settings.portOpen, 1);
    const int handle = b.link.port.handle;
    EXPECT_TRUE(EnsurePortOpen(b.link));
    EXPECT_EQ(b.link.port.handle, handle) << "an open port is not reopened";

    // The port opened at the link's settings: the panel hears it.
    EXPECT_STREQ(Name(WriteBlock(b.link, {4025, 4, 500}, WriteCheck::Function16)), "Done");

    // The close has to come first: with the port still open EnsurePortOpen would return true
    // without looking at the new device path.
    ASSERT_EQ(ClosePort(b.link), 1);
    const test::ScopedEnv missing("HB27_COM1", b.lockDir / "no-such-device");
    EXPECT_FALSE(EnsurePortOpen(b.link));
    // A failed open must leave both the settings' flag and the port's own at 0, or a later call
    // could take the port for open.
    EXPECT_EQ(b.link.settings.portOpen, 0);
    EXPECT_EQ(b.link.port.isOpen, 0);
}

}  // namespace
}  // namespace hb27
