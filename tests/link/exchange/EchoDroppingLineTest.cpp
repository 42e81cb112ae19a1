// The echo-dropping line over a line of the test's own: what it hands on after a request, for
// echoes whole and in pieces, replies that begin as their requests do, and no echo at all.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "link/exchange/EchoDroppingLine.h"
#include "link/modbus/Frames.h"

namespace hb27 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A line whose incoming bytes the test hands in, chunk by chunk.
class TestLine final : public Transport {
public:
    std::deque<Bytes> chunks;  // each Pending takes in the next one
    Bytes arrived;             // taken in, not yet read
    Bytes sent;

    PortKind kind() const override { return PortKind::Serial; }
    TransportTraits traits() const override { return {}; }
    int Open(std::uint8_t, std::uint8_t) override { return 0; }
    int descriptor() const override { return 3; }
    int Send(const std::uint8_t* frame, std::size_t length) override {
        sent.assign(frame, frame + length);
        return static_cast<int>(length);
    }
    int Pending() override {
        if (!chunks.empty()) {
            arrived.insert(arrived.end(), chunks.front().begin(), chunks.front().end());
            chunks.pop_front();
        }
        return static_cast<int>(arrived.size());
    }
    int Counted() const override { return static_cast<int>(arrived.size()); }
    bool Wait(std::chrono::microseconds) override { return !arrived.empty() || !chunks.empty(); }
    int Read(std::uint8_t* into, std::size_t room) override {
        if (arrived.empty()) {
            errno = EAGAIN;
            return -1;
        }
        const std::size_t n = std::min(room, arrived.size());
        std::memcpy(into, arrived.data(), n);
        arrived.erase(arrived.begin(), arrived.begin() + static_cast<long>(n));
        return static_cast<int>(n);
    }
    void DropWaiting() override { arrived.clear(); }
};

Bytes WithCrc(Bytes frame) {
    AppendCrc(frame);
    return frame;
}

// Everything the line hands on, as a reply's reader takes it.
Bytes TakeAll(Transport& line) {
    Bytes out;
    for (int i = 0; i < 20; ++i) {
        const int n = line.Pending();
        if (n <= 0) continue;
        Bytes part(static_cast<std::size_t>(n));
        part.resize(static_cast<std::size_t>(line.ReadCounted(part.data(), part.size())));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EchoDroppingLine, DropsTheRequestsOwnBytesAndHandsOnTheRest) {
    const Bytes read = WithCrc({1, 3, 0x0F, 0xA0, 0, 3});
    const Bytes readReply = WithCrc({1, 3, 6, 0, 1, 0, 1, 0, 2});
    const Bytes write = WithCrc({1, 16, 0x0F, 0xB9, 0, 1, 2, 0, 0x33});
    const Bytes writeReply =
        WithCrc({1, 16, 0x0F, 0xB9, 0, 1});  // its first 6 bytes: the request's
    const struct {
        const char* what;
        bool dropping;
        Bytes request;
        std::vector<Bytes> chunks;
        Bytes handedOn;
        int echoes;
    } cases[] = {
        {"echo, then reply", true, read, {Cat(read, readReply)}, readReply, 1},
        {"echo in pieces",
         true,
         read,
         {Bytes(read.begin(), read.begin() + 3),
          Cat(Bytes(read.begin() + 3, read.end()), readReply)},
         readReply,
         1},
        {"no echo at all", true, read, {readReply}, readReply, 0},
        {"a write's reply, no echo", true, write, {writeReply}, writeReply, 0},
        {"a write's echo and reply", true, write, {write, writeReply}, writeReply, 1},
        {"dropping off", false, read, {Cat(read, readReply)}, Cat(read, readReply), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto inner = std::make_unique<TestLine>();
        TestLine& raw = *inner;
        EchoDroppingLine line(std::move(inner));
        line.SetEchoDropping(c.dropping);
        ASSERT_EQ(line.Send(c.request.data(), c.request.size()),
                  static_cast<int>(c.request.size()));
        EXPECT_EQ(raw.sent, c.request);
        raw.chunks.assign(c.chunks.begin(), c.chunks.end());
        EXPECT_EQ(TakeAll(line), c.handedOn);
        EXPECT_EQ(line.EchoesDropped(), c.echoes);
        // A dropped echo is handed on as stray bytes, once.
        EXPECT_EQ(line.TakeStray(), c.echoes ? c.request : Bytes{});
        EXPECT_TRUE(line.TakeStray().empty());
    }
}

// Bytes held as a possible echo are not counted as waiting, and an echo cut short by the next
// request was none: its bytes are handed on ahead of what follows.
TEST(EchoDroppingLine, CountsNoEchoAsWaitingAndReleasesAnEchoCutShort) {
    const Bytes read = WithCrc({1, 3, 0x0F, 0xA0, 0, 3});
    auto inner = std::make_unique<TestLine>();
    TestLine& raw = *inner;
    EchoDroppingLine line(std::move(inner));
    line.SetEchoDropping(true);
    line.Send(read.data(), read.size());
    raw.chunks.push_back(Bytes(read.begin(), read.begin() + 4));
    EXPECT_EQ(line.Pending(), 0);
    EXPECT_EQ(line.Counted(), 0);
    line.Send(read.data(), read.size());
    EXPECT_EQ(TakeAll(line), Bytes(read.begin(), read.begin() + 4));
}

}  // namespace
}  // namespace hb27
