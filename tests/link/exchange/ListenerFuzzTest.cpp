// The listener under random and hostile byte streams, many thousands of them from fixed seeds:
// random bytes in random reads, real traffic with bytes changed, cut, doubled and run together,
// and endless runs without a silence. Whatever comes, every byte heard ends up in exactly one
// frame, no answer is paired without a request before it, and the counts agree with the frames.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer this also proves that no stream
// makes the listener touch memory it must not.

#include <gtest/gtest.h>

#include <random>

#include "link/exchange/Listener.h"
#include "link/modbus/Frames.h"
#include "tests/common/FuzzIterations.h"
#include "tests/common/ListenStream.h"

namespace hb27 {
namespace {

using namespace test::listen;
using std::chrono::microseconds;
using test::Bytes;

class Stream {
public:
    explicit Stream(std::uint32_t seed) : rng_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }

    // A frame of real traffic: a poll, an answer, an exception or a write.
    Bytes Frame() {
        const auto address = static_cast<std::uint8_t>(Below(4) == 0 ? Below(256) : 1 + Below(5));
        switch (Below(6)) {
            case 0:
            case 1:
                return ReadRequest(address, static_cast<std::uint16_t>(Below(65536)),
                                   static_cast<std::uint16_t>(Below(130)));
            case 2: {
                Bytes data(static_cast<std::size_t>(Below(260)));
                for (auto& b : data)
                    b = Byte();
                return ReadReply(address, data);
            }
            case 3:
                return ExceptionReply(address, static_cast<std::uint8_t>(Below(256)), Byte());
            case 4:
                return WriteRequest(
                    address, static_cast<std::uint16_t>(Below(65536)),
                    std::vector<std::uint16_t>(static_cast<std::size_t>(Below(10)), 0x1234));
            default:
                return WriteReply(address, 4300, static_cast<std::uint16_t>(Below(60)));
        }
    }

    // The frame as a hostile line gives it: changed, cut short, doubled, or with noise.
    Bytes Hostile(Bytes f) {
        switch (Below(6)) {
            case 0:
                if (!f.empty())
                    f[static_cast<std::size_t>(Below(static_cast<int>(f.size())))] ^= Byte();
                break;
            case 1:
                f.resize(static_cast<std::size_t>(Below(static_cast<int>(f.size()) + 1)));
                break;
            case 2:
                f.insert(f.end(), f.begin(), f.end());
                break;
            case 3:
                for (int i = Below(8); i > 0; --i)
                    f.insert(f.begin() + Below(static_cast<int>(f.size()) + 1), Byte());
                break;
            default:
                break;
        }
        return f;
    }

    Bytes RandomBytes() {
        Bytes b(static_cast<std::size_t>(1 + Below(40)));
        for (auto& x : b)
            x = Byte();
        return b;
    }

private:
    std::mt19937 rng_;
};

// Feeds one stream in random reads at random times and checks what the listener made of it.
void CheckOne(Stream& s, const Bytes& stream, std::uint8_t format, std::uint8_t baud) {
    Listener listener({.timing = LineTiming::Of(format, baud),
                       .answerTimeout = std::chrono::milliseconds(1 + s.Below(1000))});
    std::vector<HeardFrame> frames;
    microseconds at{0};
    std::size_t done = 0;
    while (done < stream.size()) {
        const std::size_t n =
            std::min(stream.size() - done, static_cast<std::size_t>(1 + s.Below(64)));
        listener.Feed(stream.data() + done, n, at);
        done += n;
        // Quiet for a moment, for longer than a frame's silence, or for seconds.
        const int pause = s.Below(4);
        at += microseconds(pause == 0   ? s.Below(1000)
                           : pause == 1 ? s.Below(30000)
                                        : s.Below(3000000));
        if (s.Below(3) == 0) listener.Idle(at);
        for (HeardFrame& f : listener.Take())
            frames.push_back(std::move(f));
    }
    listener.Finish(at + std::chrono::seconds(10));
    for (HeardFrame& f : listener.Take())
        frames.push_back(std::move(f));

    // Every byte in exactly one frame, in the order heard.
    Bytes again;
    std::map<int, HeardCounts> counted;
    for (const HeardFrame& f : frames) {
        again.insert(again.end(), f.bytes.begin(), f.bytes.end());
        if (f.kind == HeardKind::NoAnswer) {
            EXPECT_TRUE(f.bytes.empty());
        }
        if (f.kind == HeardKind::Answer || f.kind == HeardKind::Exception ||
            f.kind == HeardKind::Request || f.kind == HeardKind::Unpaired ||
            f.kind == HeardKind::Other) {
            EXPECT_TRUE(CrcGood(f.bytes.data(), f.bytes.size()));
        }
        if (f.kind == HeardKind::Answer || f.kind == HeardKind::Exception) {
            EXPECT_EQ(f.function & 0x7F, f.requestFunction);
            ASSERT_TRUE(f.answerTime);
            EXPECT_GE(f.answerTime->count(), 0);
        }
        EXPECT_LE(f.start, f.end);
        if (f.kind != HeardKind::Other) counted[f.address].Count(f);
    }
    ASSERT_EQ(again, stream);
    ASSERT_EQ(counted.size(), listener.counts().size());
    for (const auto& [address, n] : listener.counts()) {
        const HeardCounts& c = counted[address];
        EXPECT_EQ(n.polls, c.polls);
        EXPECT_EQ(n.answers, c.answers);
        EXPECT_EQ(n.noAnswers, c.noAnswers);
        EXPECT_EQ(n.damaged, c.damaged);
        // Each poll has at most one outcome.
        EXPECT_LE(n.answers + n.ExceptionCount() + n.noAnswers, n.polls);
    }
}

TEST(ListenerFuzz, RandomBytesInRandomReads) {
    Stream s(20270104);
    const int rounds = test::FuzzIterations(300);
    for (int round = 0; round < rounds; ++round) {
        Bytes stream;
        for (int i = s.Below(20); i >= 0; --i) {
            const Bytes b = s.RandomBytes();
            stream.insert(stream.end(), b.begin(), b.end());
        }
        CheckOne(s, stream, static_cast<std::uint8_t>(s.Below(4)),
                 static_cast<std::uint8_t>(s.Below(8)));
        if (HasFatalFailure()) return;
    }
}

TEST(ListenerFuzz, RealTrafficChangedCutDoubledAndRunTogether) {
    Stream s(4300);
    const int rounds = test::FuzzIterations(300);
    for (int round = 0; round < rounds; ++round) {
        Bytes stream;
        for (int i = s.Below(30); i >= 0; --i) {
            const Bytes f = s.Below(2) ? s.Frame() : s.Hostile(s.Frame());
            stream.insert(stream.end(), f.begin(), f.end());
        }
        CheckOne(s, stream, static_cast<std::uint8_t>(s.Below(4)),
                 static_cast<std::uint8_t>(s.Below(8)));
        if (HasFatalFailure()) return;
    }
}

TEST(ListenerFuzz, AnEndlessRunWithoutSilenceIsCutAndKeptBounded) {
    Stream s(7);
    Listener listener({.timing = LineTiming::Of(1, 2)});
    std::size_t fed = 0, heard = 0;
    for (int i = 0; i < test::FuzzIterations(2000); ++i) {
        const Bytes b = s.RandomBytes();
        listener.Feed(b.data(), b.size(), microseconds(i * 100));  // never 4 ms quiet
        fed += b.size();
        for (const HeardFrame& f : listener.Take()) {
            EXPECT_LE(f.bytes.size(), Listener::kLongestFrame + 64);
            heard += f.bytes.size();
        }
        ASSERT_LE(fed - heard, 2 * Listener::kLongestFrame + 64);
    }
}

}  // namespace
}  // namespace hb27
