// The simulated panel's answers to request frames, without a line.

#include "sim/Panel.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/common/TestSupport.h"
#include "tests/sim/RequestFrames.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;
using frames::ExceptionFrame;
using frames::ReadRequest;
using frames::WithCrc;
using frames::WriteAck;
using frames::WriteRequest;

// Turns a missing answer into empty bytes, so comparing it with any expected frame fails cleanly
// instead of dereferencing an empty optional. It can't tell silence from an answer whose reply is
// empty, as when an echo goes out alone, so tests about silence call Handle directly.
Bytes Reply(Panel& panel, const Bytes& request) {
    const auto answer = panel.Handle(request);
    return answer ? answer->reply : Bytes{};
}

TEST(Panel, StartsWithItsLineSettingsInTheirRegisters) {
    // The three settings appear in registers 4000, 4001 and 4002 in this order: address, frame
    // format, speed code.
    Panel panel(PanelComm{.address = 9, .frameFormat = 0, .speedCode = 9});
    EXPECT_EQ(panel.Register(4000), 9u);
    EXPECT_EQ(panel.Register(4001), 0u);
    EXPECT_EQ(panel.Register(4002), 9u);
    EXPECT_EQ(panel.Register(4349), 0u);
    EXPECT_EQ(panel.Register(7699), 0u);
    // 4040 has no cell behind it, and direct access throws instead of reading as 0. The next check
    // uses 65536, one more than a 16-bit register can hold.
    EXPECT_THROW(panel.Register(4040), std::out_of_range);
    EXPECT_THROW(panel.SetRegister(4006, 65536), std::out_of_range);
    // Address 0 is the broadcast address, so a panel can't be built with it as its own.
    EXPECT_THROW(Panel(PanelComm{.address = 0}), std::invalid_argument);
}

TEST(Panel, ReadsAndWrites16BitRegisters) {
    Panel panel;
    // One request fills three consecutive registers, and the acknowledgement carries only the
    // start and the register count, not the values.
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4300, {7, 0xFFFF, 0x1234})), WriteAck(1, 4300, 3));
    EXPECT_EQ(panel.Register(4301), 65535u);
    // The byte count 6 is three registers of two bytes each, high byte first, so 7 travels as 00
    // 07.
    EXPECT_EQ(Reply(panel, ReadRequest(1, 4300, 3)),
              WithCrc({1, 3, 6, 0x00, 0x07, 0xFF, 0xFF, 0x12, 0x34}));
}

TEST(Panel, Keeps32BitRegistersAsFourBytesMostSignificantFirst) {
    Panel panel;
    // Long registers carry raw float bits. 0.25f is 0x3E800000 and -12.5f is 0xC1480000, both
    // exact in binary, so the float comparisons below can demand equality.
    const std::uint32_t a = std::bit_cast<std::uint32_t>(0.25f);
    const std::uint32_t b = std::bit_cast<std::uint32_t>(-12.5f);
    // The count field counts registers, not 16-bit words: two long registers at 7643 and 7644 give
    // a count of 2 although their values take 8 bytes.
    EXPECT_EQ(Reply(panel, WriteRequest(1, 7643, {a, b})), WriteAck(1, 7643, 2));
    EXPECT_EQ(panel.Float(7643), 0.25f);
    EXPECT_EQ(panel.Float(7644), -12.5f);
    EXPECT_EQ(Reply(panel, ReadRequest(1, 7643, 2)),
              WithCrc({1, 3, 8, 0x3E, 0x80, 0x00, 0x00, 0xC1, 0x48, 0x00, 0x00}));
}

TEST(Panel, AnswersWhatItCannotDoWithTheStandardExceptions) {
    Panel panel;
    // Code 1 refuses the function, 2 the register range, 3 the counts or the length. In the raw
    // frames 0x0FA0 is 4000, 0x0FA6 is 4006 and 0x1DDB is 7643. The size limit applies to the
    // data, not to the register count: 64 long registers are refused like 126 words, since they
    // would need 256 bytes. Every frame has a good CRC, so the panel has to answer rather than
    // stay silent.
    const struct {
        const char* what;
        Bytes request;
        std::uint8_t function;
        std::uint8_t code;
    } cases[] = {
        {"read input registers", WithCrc({1, 4, 0x0F, 0xA0, 0, 1}), 4, 1},
        {"write single register", WithCrc({1, 6, 0x0F, 0xA0, 0, 1}), 6, 1},
        {"register without a cell", ReadRequest(1, 4040, 1), 3, 2},
        {"block past 4039", ReadRequest(1, 4039, 2), 3, 2},
        {"block past 7699", ReadRequest(1, 7699, 2), 3, 2},
        {"16-bit block into 7500", ReadRequest(1, 7499, 2), 3, 2},
        {"write past 4349", WriteRequest(1, 4349, {1, 2}), 16, 2},
        {"read of none", ReadRequest(1, 4000, 0), 3, 3},
        {"read of 126 words", ReadRequest(1, 4000, 126), 3, 3},
        {"read of 64 long registers", ReadRequest(1, 7500, 64), 3, 3},
        {"read with a byte too many", WithCrc({1, 3, 0x0F, 0xA0, 0, 1, 0}), 3, 3},
        {"byte count not 2 per word", WithCrc({1, 16, 0x0F, 0xA6, 0, 1, 4, 0, 1, 0, 2}), 16, 3},
        {"two bytes for a long register", WithCrc({1, 16, 0x1D, 0xDB, 0, 1, 2, 0, 1}), 16, 3},
        {"fewer values than the byte count", WithCrc({1, 16, 0x0F, 0xA6, 0, 2, 4, 0, 1}), 16, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exception names the function that was asked for, so the expected frame is built from
        // each case's own function number.
        EXPECT_EQ(Reply(panel, c.request), ExceptionFrame(1, c.function, c.code));
    }
    // The malformed writes above aimed at 4006 and 7643. Both still being 0 shows that a refused
    // write stores nothing, not even the part of its data that did arrive.
    EXPECT_EQ(panel.Register(4006), 0u);
    EXPECT_EQ(panel.Register(7643), 0u);
}

TEST(Panel, StaysSilentForBadFramesAndOtherAddresses) {
    Panel panel;
    Bytes corrupted = WriteRequest(1, 4025, {50});
    // Byte 8 is the low byte of the value, after address, function, start, count, byte count and
    // the high byte. Flipping a bit makes 50 into 51 while the CRC still belongs to 50.
    corrupted[8] ^= 1;
    const struct {
        const char* what;
        Bytes request;
    } cases[] = {
        {"bad CRC", corrupted},
        {"another slave", WriteRequest(2, 4025, {50})},
        {"a lone byte", Bytes{1}},
        {"nothing", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(panel.Handle(c.request).has_value());
    }
    // Checked before the broadcast below, which writes the same register: 0 here means that none
    // of the ignored requests was carried out.
    EXPECT_EQ(panel.Register(4025), 0u);
    // A broadcast write is carried out and answered by nobody.
    EXPECT_FALSE(panel.Handle(WriteRequest(0, 4025, {50})).has_value());
    EXPECT_EQ(panel.Register(4025), 50u);
}

TEST(Panel, FaultsChangeTheNextRepliesThenWearOff) {
    using K = Fault::Kind;
    const Bytes request = ReadRequest(1, 4025, 1);
    // The usual answer of a fresh panel, where 4025 is 0. The expected replies below are mostly
    // this frame with one change.
    const Bytes good = WithCrc({1, 3, 2, 0, 0});
    Bytes badCrc = good;
    // Only the last CRC byte differs; address, length and data stay right.
    badCrc.at(badCrc.size() - 1) ^= 0x5A;
    Bytes stray = good;
    // The stray bytes follow the complete frame, so its CRC still holds over the first seven bytes
    // but not over the whole reply.
    stray.insert(stray.end(), {0xA5, 0xA4, 0xA7});
    Bytes inverted = good;
    for (std::uint8_t& b : inverted)
        b = static_cast<std::uint8_t>(~b);
    Bytes damaged = good;
    // The frame has 7 bytes, so 7 / 2 picks byte 3, the high data byte, which goes from 0x00 to
    // 0x10 under an unchanged CRC.
    damaged[damaged.size() / 2] ^= 0x10;
    // A fault is written as kind, count, then a value whose meaning depends on the kind: the
    // exception code, the delay in milliseconds, the number of stray bytes or the percentage
    // damaged. An empty reply here means no answer at all. The reply from the other address has a
    // CRC that fits it, so only its address gives it away.
    const struct {
        const char* what;
        Fault fault;
        std::optional<Bytes> reply;
        std::chrono::milliseconds delay;
    } cases[] = {
        {"no reply", {K::NoReply, 2}, std::nullopt, 0ms},
        {"one byte short", {K::ShortByOne, 2}, Bytes(good.begin(), good.end() - 1), 0ms},
        {"bad CRC", {K::BadCrc, 2}, badCrc, 0ms},
        {"other address", {K::OtherAddress, 2}, WithCrc({2, 3, 2, 0, 0}), 0ms},
        {"exception", {K::Exception, 2, 4}, ExceptionFrame(1, 3, 4), 0ms},
        {"delay", {K::Delay, 2, 250}, good, 250ms},
        {"stray bytes", {K::StrayBytes, 2, 3}, stray, 0ms},
        {"A and B swapped", {K::Inverted, 2}, inverted, 0ms},
        {"every reply damaged", {K::Damage, 2, 100}, damaged, 0ms},
        {"echo", {K::Echo, 2}, good, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own panel, so a fault that failed to wear off can't spoil the next
        // case.
        Panel panel;
        panel.InjectFault(c.fault);
        for (int i = 0; i < 2; ++i) {
            const auto answer = panel.Handle(request);
            // ASSERT rather than EXPECT, because the lines below dereference the expected reply,
            // which is empty in the first case.
            ASSERT_EQ(answer.has_value(), c.reply.has_value());
            if (answer) {
                EXPECT_EQ(answer->reply, *c.reply);
                EXPECT_EQ(answer->extraDelay, c.delay);
            }
        }
        const auto after = panel.Handle(request);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->reply, good);
        EXPECT_EQ(after->extraDelay, 0ms);
        // A fault that has used up its count leaves the list instead of staying there with a count
        // of 0.
        EXPECT_TRUE(panel.Faults().empty());
    }
}

// The line's faults as the doctor meets them: the echo goes with every reply (and alone where
// no reply goes out), a rate of damaged replies is that share of them, spread evenly, and jitter
// adds a different wait each time within its bound.
TEST(Panel, LineFaultsEchoDamageAShareAndSpreadTheirDelays) {
    using K = Fault::Kind;
    const Bytes request = ReadRequest(1, 4025, 1);
    Panel panel;
    // A count of -1 means the fault doesn't wear off. Two faults act on the first request
    // together: NoReply takes the reply away, yet an answer still comes back because the echo has
    // to be reported.
    panel.InjectFault({K::Echo, -1});
    panel.InjectFault({K::NoReply, 1});
    const auto alone = panel.Handle(request);
    ASSERT_TRUE(alone.has_value());
    EXPECT_TRUE(alone->echo);
    EXPECT_TRUE(alone->reply.empty());
    // NoReply was spent on the first request, while the lasting echo now accompanies the normal
    // reply.
    const auto both = panel.Handle(request);
    ASSERT_TRUE(both.has_value());
    EXPECT_TRUE(both->echo);
    EXPECT_EQ(both->reply, WithCrc({1, 3, 2, 0, 0}));

    Panel noisy;
    noisy.InjectFault({K::Damage, -1, 30});
    int damaged = 0;
    for (int i = 0; i < 10; ++i) {
        const Bytes reply = noisy.Handle(request)->reply;
        // Adds 1 for each reply whose CRC fails. A rate of 30 over ten replies must give exactly
        // 3, so the damage has to follow the count of replies and not an independent chance for
        // each one.
        damaged += !hb27::CrcGood(reply.data(), reply.size());
    }
    EXPECT_EQ(damaged, 3);

    Panel slow;
    slow.InjectFault({K::Delay, -1, 200});
    slow.InjectFault({K::Jitter, -1, 50});
    std::set<long long> delays;
    for (int i = 0; i < 10; ++i) {
        const auto d = slow.Handle(request)->extraDelay;
        // Delay and jitter add up: the wait is 200 ms plus at most 50 ms.
        EXPECT_GE(d, 200ms);
        EXPECT_LE(d, 250ms);
        delays.insert(d.count());
    }
    // A fixed extra wait would leave a single entry in the set, so more than three different ones
    // show that the jitter varies from reply to reply.
    EXPECT_GT(delays.size(), 3u);
}

TEST(Panel, LastingFaultsStayUntilCleared) {
    Panel panel;
    panel.InjectFault({Fault::Kind::NoReply, -1});
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(panel.Handle(ReadRequest(1, 4000, 1)));
    // Clearing is what ends a fault with count -1, and the very next request is answered again.
    panel.ClearFaults();
    EXPECT_TRUE(panel.Handle(ReadRequest(1, 4000, 1)));
}

TEST(Panel, RequestsThePanelDoesNotHearLeaveFaultsWaiting) {
    Panel panel;
    panel.InjectFault({Fault::Kind::BadCrc, 1});
    // A read for address 5 isn't this panel's, so the single BadCrc must not be spent on it.
    EXPECT_FALSE(panel.Handle(ReadRequest(5, 4000, 1)));
    ASSERT_EQ(panel.Faults().size(), 1u);
    const auto answer = panel.Handle(ReadRequest(1, 4000, 1));
    ASSERT_TRUE(answer);
    // Register 4000 holds the address 1, so the frame compared here is the undamaged reply.
    // Differing from it shows that the fault was still waiting for this request.
    EXPECT_NE(answer->reply, WithCrc({1, 3, 2, 0, 1}));
}

// The requests a fault lets pass before it starts are those it would otherwise act on: heard by
// the panel (its address or a broadcast, a good CRC), not those to another panel or garbled.
TEST(Panel, ACountedFaultStartsAfterTheRequestsThePanelHears) {
    using K = Fault::Kind;
    Bytes garbled = ReadRequest(1, 4025, 1);
    // Flips a bit in the CRC itself, leaving a read that would otherwise be for this panel.
    garbled.back() ^= 1;
    // 'o' a read to the panel, 'x' one to another panel, 'c' one with a bad CRC, 'b' a broadcast
    // write; what comes of each: '+' the usual answer, '-' none (the fault), '.' none (unheard
    // or a broadcast).
    const std::map<char, Bytes> requests = {{'o', ReadRequest(1, 4025, 1)},
                                            {'x', ReadRequest(2, 4025, 1)},
                                            {'c', garbled},
                                            {'b', WriteRequest(0, 4026, {5})}};
    // The fourth value of a fault is how many heard requests it lets pass first. With 3, "oxocboo"
    // uses them up on the two reads and the broadcast, skipping x and c, so the last two reads go
    // unanswered. With faults starting after 1 and after 3, the second read is lost to the first
    // fault but still counts for the second one, which therefore takes the fourth read.
    const struct {
        const char* what;
        std::vector<Fault> faults;
        const char* requests;
        const char* outcome;
    } cases[] = {
        {"two pass, then one faulted", {{K::NoReply, 1, 0, 2}}, "oooo", "++-+"},
        {"none pass", {{K::NoReply, 2, 0, 0}}, "ooo", "--+"},
        {"unheard requests do not count, a broadcast does",
         {{K::NoReply, -1, 0, 3}},
         "oxocboo",
         "+.+..--"},
        {"each fault counts for itself",
         {{K::NoReply, 1, 0, 1}, {K::NoReply, 1, 0, 3}},
         "ooooo",
         "+-+-+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Panel panel;
        for (const Fault& f : c.faults)
            panel.InjectFault(f);
        std::string outcome;
        for (const char* r = c.requests; *r; ++r) {
            const auto answer = panel.Handle(requests.at(*r));
            // Only a read to this panel should have an answer, so only there does a missing one
            // mark the fault at work.
            const bool heard = *r == 'o';
            outcome += answer ? '+' : heard ? '-' : '.';
            if (answer) {
                EXPECT_EQ(answer->reply, WithCrc({1, 3, 2, 0, 0}));
            }
        }
        EXPECT_EQ(outcome, c.outcome);
    }
    // What is left to let pass shows in the fault.
    Panel panel;
    panel.InjectFault({K::BadCrc, -1, 0, 4});
    panel.Handle(ReadRequest(1, 4025, 1));
    ASSERT_EQ(panel.Faults().size(), 1u);
    // One heard read takes the waiting number from 4 to 3. The count stays at -1, since a request
    // let through doesn't spend the fault.
    EXPECT_EQ(panel.Faults()[0].after, 3);
    EXPECT_EQ(panel.Faults()[0].count, -1);
}

TEST(Panel, ALostWriteIsAcknowledgedAndForgotten) {
    Panel panel;
    panel.SetRegister(4025, 50);
    // Lets one write through, then loses two: 60 is stored, while 75 and the write to 4000 are
    // acknowledged and dropped.
    panel.InjectFault({Fault::Kind::LostWrite, 2, 0, 1});
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4025, {60})), WriteAck(1, 4025, 1));  // lets it pass
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4025, {75})), WriteAck(1, 4025, 1));
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4000, {7, 2, 4})), WriteAck(1, 4000, 3));
    EXPECT_EQ(Reply(panel, ReadRequest(1, 4025, 1)), WithCrc({1, 3, 2, 0, 60}));
    // The lost write asked for address 7. Had it taken effect, the read just above, sent to
    // address 1, would have gone unanswered.
    EXPECT_EQ(panel.Comm().address, 1);
    // Both losses are used up by now, so this write is stored again.
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4025, {80})), WriteAck(1, 4025, 1));
    EXPECT_EQ(panel.Register(4025), 80u);
}

TEST(Panel, AnExceptionFaultLeavesTheRegistersAlone) {
    Panel panel;
    // The third value is the exception code to send. The write is refused before it touches the
    // register, unlike a lost write, which is acknowledged.
    panel.InjectFault({Fault::Kind::Exception, 1, 6});
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4025, {70})), ExceptionFrame(1, 16, 6));
    EXPECT_EQ(panel.Register(4025), 0u);
}

TEST(Panel, TakesNewLineSettingsFromAWriteOf4000To4002) {
    Panel panel;
    // The cases run in order on one panel, so each starts from the settings the one before left.
    // Settings are taken all together or not at all: {3, 0, 5} has a usable address and format,
    // but the bad speed code leaves {7, 2, 4} in force. The write is acknowledged even then.
    const struct {
        const char* what;
        std::initializer_list<std::uint32_t> values;
        PanelComm expected;
    } cases[] = {
        {"address 7, 8e1, 19200", {7, 2, 4}, {7, 2, 4}},
        {"address 0 is no address", {0, 0, 9}, {7, 2, 4}},
        {"code 5 is no speed", {3, 0, 5}, {7, 2, 4}},
        {"format 4 does not exist", {3, 4, 9}, {7, 2, 4}},
        {"address 247, 8o1, 115200", {247, 3, 9}, {247, 3, 9}},
    };
    std::uint8_t address = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reply still comes from the old address.
        EXPECT_EQ(Reply(panel, WriteRequest(address, 4000, c.values)), WriteAck(address, 4000, 3));
        const PanelComm now = panel.Comm();
        EXPECT_EQ(now.address, c.expected.address);
        EXPECT_EQ(now.frameFormat, c.expected.frameFormat);
        EXPECT_EQ(now.speedCode, c.expected.speedCode);
        // The next request must go to wherever the panel now listens, or it would get no answer.
        address = now.address;
    }
    // The address used between the first and the last change has to fall silent once the panel has
    // moved to 247.
    EXPECT_FALSE(panel.Handle(ReadRequest(7, 4000, 3)));
    EXPECT_EQ(Reply(panel, ReadRequest(247, 4000, 3)), WithCrc({247, 3, 6, 0, 247, 0, 3, 0, 9}));
}

// The tool writes 4000..4002 to the old address at the old line, then the same values again to the
// old address at the new line.
TEST(Panel, TakesNewSettingsAsItsCommChangeModeSays) {
    using M = CommChange;
    // The state between the two writes is half: format and speed already new, address still the
    // old 1.
    const PanelComm start{1, 1, 2}, next{7, 2, 4}, half{1, 2, 4};
    const Bytes change = WriteRequest(1, 4000, {7, 2, 4});
    const Bytes toNew = WriteRequest(7, 4000, {7, 2, 4});
    const Bytes readOld = ReadRequest(1, 4000, 3), readNew = ReadRequest(7, 4000, 3);
    struct Step {
        Bytes request;
        bool answered;
        PanelComm comm;                    // after the step
        std::optional<PanelComm> pending;  // after the step
    };
    // With AtOnce a valid write changes everything. With OnConfirm the first one changes format
    // and speed and keeps the full set pending; the same values sent again to the old address then
    // move the address. Reads in between don't disturb this. Different valid values replace the
    // pending set, so {7, 2, 4} after {8, 0, 9} counts as a first write again. Invalid ones clear
    // it but leave the new format and speed, and writing the current settings makes nothing
    // pending.
    const struct {
        const char* what;
        CommChange mode;
        std::vector<Step> steps;
    } cases[] = {
        {"at once: the first write moves it",
         M::AtOnce,
         {{change, true, next, {}}, {change, false, next, {}}, {readNew, true, next, {}}}},
        {"at once: a second write to the new address is answered",
         M::AtOnce,
         {{change, true, next, {}}, {toNew, true, next, {}}}},
        {"on confirm: the second write to the old address moves it",
         M::OnConfirm,
         {{change, true, half, next},
          {ReadRequest(1, 4025, 1), true, half, next},
          {change, true, next, {}},
          {readOld, false, next, {}},
          {readNew, true, next, {}}}},
        {"on confirm: a second write to the new address goes unheard",
         M::OnConfirm,
         {{change, true, half, next}, {toNew, false, half, next}, {readOld, true, half, next}}},
        {"on confirm: other values start over",
         M::OnConfirm,
         {{change, true, half, next},
          {WriteRequest(1, 4000, {8, 0, 9}), true, {1, 0, 9}, PanelComm{8, 0, 9}},
          {change, true, half, next},
          {change, true, next, {}}}},
        {"on confirm: invalid values leave it half changed with nothing waiting",
         M::OnConfirm,
         {{change, true, half, next},
          {WriteRequest(1, 4000, {0, 2, 4}), true, half, {}},
          {change, true, half, next}}},
        {"on confirm: the settings it has change nothing",
         M::OnConfirm,
         {{WriteRequest(1, 4000, {1, 1, 2}), true, start, {}}}},
        {"on confirm: a new address alone",
         M::OnConfirm,
         {{WriteRequest(1, 4000, {9, 1, 2}), true, start, PanelComm{9, 1, 2}},
          {WriteRequest(1, 4000, {9, 1, 2}), true, {9, 1, 2}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from {1, 1, 2} makes all three settings differ from next, so a setting taken
        // too early or too late shows.
        Panel panel(start);
        panel.SetCommChange(c.mode);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(++n);
            const auto answer = panel.Handle(step.request);
            // Stops the test at the first wrong step, since the later steps depend on the state
            // this one leaves.
            ASSERT_EQ(answer.has_value(), step.answered);
            if (answer) {
                EXPECT_EQ(answer->reply[0], step.request[0]);  // from where it was asked
            }
            EXPECT_EQ(panel.Comm(), step.comm);
            EXPECT_EQ(panel.PendingComm(), step.pending);
        }
    }

    // Setting the registers by hand takes them at once and drops the change in hand.
    Panel panel(start);
    panel.SetCommChange(M::OnConfirm);
    ASSERT_TRUE(panel.Handle(change));
    // Only the address is set here. Format 2 and speed code 4 were already taken by the first
    // write, which is why the result is the whole of next.
    panel.SetRegister(4000, 7);
    EXPECT_EQ(panel.Comm(), next);
    EXPECT_FALSE(panel.PendingComm());
}

TEST(Panel, SpeedCodesGiveTheTablesSpeeds) {
    // The index is the speed code, and 0 marks a code without a speed: 5, 8 and 10, the last being
    // just past the highest valid code.
    const std::uint32_t expected[] = {2400,  4800,  9600, 14400,  19200, 0,
                                      38400, 57600, 0,    115200, 0};
    for (int code = 0; code <= 10; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(BaudOfSpeedCode(code), expected[code]);
    }
}

TEST(Panel, ClockRunsOnFromTheLastWrittenTime) {
    Panel panel;
    auto now = std::chrono::steady_clock::now();
    // The lambda captures now by reference, so advancing the variable moves the panel's clock
    // without any real waiting.
    panel.SetTimeSource([&] { return now; });
    // The registers hold the year, month * 100 + day and hour * 100 + minute: 1231 is 31 December
    // and 2358 is 23:58. Adding 2 min 5 s crosses midnight and the year's end together, giving
    // 2011, 101 and 0.
    EXPECT_EQ(Reply(panel, WriteRequest(1, 4022, {2010, 1231, 2358})), WriteAck(1, 4022, 3));
    now += 2min + 5s;
    EXPECT_EQ(Reply(panel, ReadRequest(1, 4022, 3)),
              WithCrc({1, 3, 6, 0x07, 0xDB, 0x00, 0x65, 0x00, 0x00}));  // 2011-01-01 00:00
    EXPECT_EQ(panel.Register(4023), 101u);

    // Writing the time alone keeps the date the clock shows.
    panel.SetRegister(4024, 905);
    now += 1h;
    EXPECT_EQ(panel.Register(4022), 2011u);
    EXPECT_EQ(panel.Register(4023), 101u);
    EXPECT_EQ(panel.Register(4024), 1005u);

    // A time no clock shows stops it where it was written.
    panel.SetRegister(4023, 1300);
    now += 10min;
    EXPECT_EQ(panel.Register(4023), 1300u);
    EXPECT_EQ(panel.Register(4024), 1005u);
}

class PanelFile : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir_ / name; }
    std::string Write(const char* name, const std::string& text) const {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before its path is handed to Load.
        std::ofstream(Path(name)) << text;
        return Path(name);
    }

    // GoogleTest builds a new fixture object for each test, so each has its own directory object
    // and the file names need not differ between tests.
    test::TempDir dir_;
};

TEST_F(PanelFile, SavedMapLoadsIntoAnotherPanel) {
    Panel panel(PanelComm{.address = 12, .frameFormat = 3, .speedCode = 7});
    panel.SetRegister(4006, 4);
    panel.SetRegister(4349, 65535);
    panel.SetFloat(7617, -0.125f);
    // As a float this bit pattern is a NaN, which JSON has no number for, so the saved file has to
    // keep the register's bits some other way for them to come back unchanged.
    panel.SetRegister(7500, 0xFFFFFFFF);
    ASSERT_TRUE(panel.Save(Path("panel.json")));

    Panel other;
    ASSERT_TRUE(other.Load(Path("panel.json")));
    EXPECT_EQ(other.Register(4006), 4u);
    EXPECT_EQ(other.Register(4349), 65535u);
    EXPECT_EQ(other.Float(7617), -0.125f);
    EXPECT_EQ(other.Register(7500), 0xFFFFFFFFu);
    // The line settings come back as well: loading replaces the default address of the second
    // panel with the saved 12.
    EXPECT_EQ(other.Comm().address, 12);
    EXPECT_EQ(other.Comm().frameFormat, 3);
    EXPECT_EQ(other.Comm().speedCode, 7);
}

TEST_F(PanelFile, LoadsFloatsByValue) {
    Panel panel;
    // Integers go under "registers" and floats under "floats", both keyed by register number as
    // text. A long register can thus be given as 1.5 instead of as its bits.
    ASSERT_TRUE(
        panel.Load(Write("f.json", R"({"registers": {"4025": 80}, "floats": {"7643": 1.5}})")));
    EXPECT_EQ(panel.Register(4025), 80u);
    EXPECT_EQ(panel.Float(7643), 1.5f);
}

TEST_F(PanelFile, RefusesABadFileAndKeepsItsMap) {
    Panel panel;
    // 33 occurs in none of the files, so finding it afterwards shows that the map was left alone.
    panel.SetRegister(4025, 33);
    // Loading is all or nothing. Two of the files hold a valid 4025 next to a bad entry, and even
    // that valid value must not be taken over.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "registers: 4025=1"},
        {"register without a cell", R"({"registers": {"4025": 1, "4040": 1}})"},
        {"too big for 16 bits", R"({"registers": {"4025": 1, "4026": 65536}})"},
        {"negative", R"({"registers": {"4025": -1}})"},
        {"fraction", R"({"registers": {"4025": 1.5}})"},
        {"text value", R"({"registers": {"4025": "1"}})"},
        {"float in a 16-bit register", R"({"floats": {"4025": 1.0}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(panel.Load(Write("bad.json", c.text)));
        EXPECT_EQ(panel.Register(4025), 33u);
    }
    // A file that can't be opened is reported by the same false as a malformed one, not by an
    // exception.
    EXPECT_FALSE(panel.Load(Path("missing.json")));
}

}  // namespace
}  // namespace hb27::sim
