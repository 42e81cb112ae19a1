// The network parsers against bad input: random and mutated byte streams, MBAP headers with
// wrong lengths, ids and protocol, Telnet sequences cut anywhere. Run under the sanitizers by
// the sanitizer pass (HB27_FUZZ_ITERATIONS).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "link/modbus/Frames.h"
#include "link/modbus/MbapFrames.h"
#include "link/transport/Telnet2217.h"
#include "tests/common/FuzzIterations.h"

namespace hb27 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A read reply in the MBAP form, for transaction `id` and `unit`.
Bytes MbapReply(std::uint16_t id, std::uint8_t unit, const Bytes& pdu) {
    Bytes out(7 + pdu.size());
    out[0] = static_cast<std::uint8_t>(id >> 8);
    out[1] = static_cast<std::uint8_t>(id);
    out[4] = static_cast<std::uint8_t>((pdu.size() + 1) >> 8);
    out[5] = static_cast<std::uint8_t>(pdu.size() + 1);
    out[6] = unit;
    std::copy(pdu.begin(), pdu.end(), out.begin() + 7);
    return out;
}

// Feeds `stream` cut into pieces at random places.
template <class F>
void InPieces(const Bytes& stream, std::mt19937& rng, F feed) {
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 9)(rng);
        const std::size_t take = std::min(n, stream.size() - at);
        feed(stream.data() + at, take);
        at += take;
    }
}

TEST(MbapDecoder, TakesOnlyTheAwaitedReplyWhateverTheCuts) {
    const Bytes pdu = {3, 4, 0x12, 0x34, 0xFF, 0xFF};
    struct Case {
        const char* what;
        Bytes stream;
        bool taken;
    } cases[] = {
        {"the reply", MbapReply(7, 1, pdu), true},
        {"a late reply, then ours",
         [&] {
             Bytes s = MbapReply(6, 1, pdu);
             Bytes r = MbapReply(7, 1, pdu);
             s.insert(s.end(), r.begin(), r.end());
             return s;
         }(),
         true},
        {"another unit", MbapReply(7, 2, pdu), false},
        {"protocol 1",
         [&] {
             Bytes s = MbapReply(7, 1, pdu);
             s[3] = 1;
             return s;
         }(),
         false},
        {"length 0",
         [&] {
             Bytes s = MbapReply(7, 1, pdu);
             s[5] = 0;
             return s;
         }(),
         false},
        {"length past any frame",
         [&] {
             Bytes s = MbapReply(7, 1, pdu);
             s[4] = 0x01;
             return s;
         }(),
         false},
    };
    std::mt19937 rng(22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 20; ++round) {
            MbapDecoder d;
            d.Expect(7, 1);
            Bytes rtu;
            InPieces(c.stream, rng,
                     [&](const std::uint8_t* b, std::size_t n) { d.Feed(b, n, rtu); });
            if (!c.taken) {
                EXPECT_TRUE(rtu.empty());
                continue;
            }
            ASSERT_EQ(rtu.size(), pdu.size() + 3);
            EXPECT_EQ(rtu[0], 1);
            EXPECT_TRUE(std::equal(pdu.begin(), pdu.end(), rtu.begin() + 1));
            const std::uint16_t crc = ModbusCrc16(rtu.size() - 3, rtu.data());
            EXPECT_EQ(rtu[rtu.size() - 2], crc >> 8);
            EXPECT_EQ(rtu.back(), crc & 0xFF);
        }
    }
}

TEST(MbapDecoder, RandomAndMutatedStreamsStayInBounds) {
    std::mt19937 rng(2217);
    const int rounds = test::FuzzIterations(3000);
    for (int round = 0; round < rounds; ++round) {
        Bytes stream = MbapReply(static_cast<std::uint16_t>(round), 1, {3, 2, 1, 2});
        const int flips = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < flips; ++i)
            stream[std::uniform_int_distribution<std::size_t>(0, stream.size() - 1)(rng)] =
                static_cast<std::uint8_t>(rng());
        const int extra = std::uniform_int_distribution<int>(0, 300)(rng);
        for (int i = 0; i < extra; ++i)
            stream.push_back(static_cast<std::uint8_t>(rng()));
        MbapDecoder d;
        d.Expect(static_cast<std::uint16_t>(round), 1);
        Bytes rtu;
        InPieces(stream, rng, [&](const std::uint8_t* b, std::size_t n) { d.Feed(b, n, rtu); });
        // At most one reply is taken per request, never longer than a frame.
        EXPECT_LE(rtu.size(), kMbapLongestLength + 2);
    }
}

TEST(TelnetDecoder, DataAndAcknowledgementsSurviveAnyCut) {
    using namespace telnet;
    // What a server sends: negotiation, the four acknowledgements, data with a doubled 0xFF.
    Bytes stream = {kIac, kWill, kSuppressGoAhead, kIac, kDo, kComPort, kIac, kWill, kEcho};
    const ComPortLine line{19200, 8, 3, 1};
    Bytes acks = ComPortSettings(line);
    for (std::size_t i = 0; i + 3 < acks.size(); ++i)
        if (acks[i] == kIac && acks[i + 1] == kSb) acks[i + 3] += kServerOffset;
    stream.insert(stream.end(), acks.begin(), acks.end());
    const Bytes data = {1, 3, 0xFF, 0x00, 0xFF};
    AppendEscaped(stream, data.data(), data.size());

    std::mt19937 rng(44);
    for (int round = 0; round < 200; ++round) {
        TelnetDecoder d;
        d.ExpectSettings();
        Bytes got, reply;
        InPieces(stream, rng,
                 [&](const std::uint8_t* b, std::size_t n) { d.Feed(b, n, got, reply); });
        EXPECT_EQ(got, data);
        EXPECT_TRUE(d.AllAcknowledged());
        EXPECT_EQ(d.line().baud, 19200u);
        EXPECT_FALSE(d.refused());
        // SGA accepted, ECHO declined, COM-PORT already offered: no loop of answers.
        EXPECT_EQ(reply, (Bytes{kIac, kDo, kSuppressGoAhead, kIac, kDont, kEcho}));
    }
}

TEST(TelnetDecoder, RandomStreamsStayInBounds) {
    std::mt19937 rng(2217);
    const int rounds = test::FuzzIterations(3000);
    for (int round = 0; round < rounds; ++round) {
        Bytes stream;
        const int n = std::uniform_int_distribution<int>(0, 400)(rng);
        for (int i = 0; i < n; ++i) {
            // IAC and the verbs often, so that sequences are cut and nested.
            const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
            stream.push_back(pick < 3   ? telnet::kIac
                             : pick < 5 ? static_cast<std::uint8_t>(240 + rng() % 16)
                                        : static_cast<std::uint8_t>(rng()));
        }
        TelnetDecoder d;
        Bytes got, reply;
        InPieces(stream, rng,
                 [&](const std::uint8_t* b, std::size_t k) { d.Feed(b, k, got, reply); });
        EXPECT_LE(got.size(), stream.size());
        // Each option is answered at most a few times, however often it is asked.
        EXPECT_LE(reply.size(), 3u * 256u * 4u);
    }
}

}  // namespace
}  // namespace hb27

namespace hb27 {
namespace {

TEST(TelnetOpening, IsToldFromAnRtuReplyAndNothingElse) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool telnet;
    } cases[] = {
        {{0xFF, 0xFB, 0x03, 0xFF, 0xFB, 0x01}, true},  // WILL SUPPRESS-GO-AHEAD, WILL ECHO
        {{0xFF, 0xFD, 0x00}, true},                    // DO BINARY
        {{0xFF, 0xFA, 0x2C, 0x65}, true},              // a COM-PORT-OPTION subnegotiation
        {{0xFF, 0xFF}, false},                         // an escaped 0xFF is data
        {{0x01, 0x03, 0x04, 0xFF, 0xFB}, false},       // a reply that carries the same bytes
        {{0xFF}, false},                               // too short to tell
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpensWithTelnetNegotiation(c.bytes.data(), c.bytes.size()), c.telnet);
    // Whatever the bytes, a look at them is all it takes.
    std::mt19937 rng(7);
    for (int i = 0; i < test::FuzzIterations(2000); ++i) {
        std::vector<std::uint8_t> b(std::uniform_int_distribution<std::size_t>(0, 4)(rng));
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        const bool telnet = OpensWithTelnetNegotiation(b.data(), b.size());
        EXPECT_EQ(telnet, b.size() >= 2 && b[0] == 0xFF && b[1] >= 0xFA && b[1] != 0xFF);
    }
}

}  // namespace
}  // namespace hb27
