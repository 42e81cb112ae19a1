// Robustness of the reply check and the reply store: random and mutated replies, many thousands
// of them from a fixed seed. Run under AddressSanitizer and UndefinedBehaviorSanitizer this also
// proves that no reply makes them touch memory they must not.

#include <gtest/gtest.h>

#include <random>

#include "tests/common/FuzzIterations.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using test::Bytes;
using test::StandardCrc;
using test::WithCrc;

constexpr int kBuffer = static_cast<int>(ModbusPort::kBufferSize);

// First registers worth trying: the blocks the screens read, the banks' edges and places with no
// cell at all.
constexpr int kFirstRegisters[] = {4000, 4003, 4006, 4022, 4025, 4029, 4039, 4040, 4299,
                                   4300, 4349, 4350, 7499, 7500, 7610, 7643, 7699, 7700,
                                   0,    1,    3999, 3990, 4290, 7490, 65535};

// Where register r lives in the image, by the bank its block's first register picks.
struct BankOf {
    int first, count;
};

BankOf BankFor(int firstRegister) {
    if (firstRegister < 4300) return {4000, 40};
    if (firstRegister < 7500) return {4300, 50};
    return {7500, 200};
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Int(0, 255)); }
    bool OneIn(int n) { return Int(1, n) == 1; }
    template <class Buffer>
    void Fill(Buffer& buffer) {
        for (std::size_t i = 0; i < buffer.size(); i += 4) {
            const std::uint32_t word = rng_();
            for (std::size_t k = 0; k < 4 && i + k < buffer.size(); ++k)
                buffer[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }

    int FirstRegister() {
        return OneIn(4) ? Int(0, 65535) : kFirstRegisters[Int(0, std::size(kFirstRegisters) - 1)];
    }

    // A well-formed reply of the given kind, then maybe damaged.
    Bytes Reply(std::uint8_t slave) {
        Bytes frame;
        switch (Int(0, 4)) {
            case 0: {  // read reply, 2 or 4 bytes a register
                const int dataBytes = Int(0, 250);
                frame = {slave, 3, static_cast<std::uint8_t>(dataBytes)};
                for (int i = 0; i < dataBytes; ++i)
                    frame.push_back(Byte());
                break;
            }
            case 1:
                frame = {slave, 16, Byte(), Byte(), Byte(), Byte()};
                break;
            case 2:
                frame = {slave, OneIn(2) ? std::uint8_t{0x83} : std::uint8_t{0x90}, Byte()};
                break;
            case 3:
                frame = {slave, Byte()};
                for (int n = Int(0, 20); n > 0; --n)
                    frame.push_back(Byte());
                break;
            default:  // noise
                for (int n = Int(1, 320); n > 0; --n)
                    frame.push_back(Byte());
                return frame;
        }
        frame = WithCrc(frame);
        Mutate(frame);
        return frame;
    }

    void Mutate(Bytes& frame) {
        switch (Int(0, 7)) {
            case 0:  // left as it is
                break;
            case 1:  // a flipped bit
                frame[Int(0, frame.size() - 1)] ^= static_cast<std::uint8_t>(1 << Int(0, 7));
                break;
            case 2:  // one byte short, or more
                frame.resize(frame.size() - std::min<std::size_t>(frame.size() - 1, Int(1, 4)));
                break;
            case 3:  // stray bytes after
                for (int n = Int(1, 8); n > 0; --n)
                    frame.push_back(Byte());
                break;
            case 4:  // another address
                frame[0] = static_cast<std::uint8_t>(frame[0] + Int(1, 255));
                break;
            case 5:  // a byte count that lies, with a CRC that fits it
                if (frame.size() > 5) {
                    frame.resize(frame.size() - 2);
                    frame[2] = Byte();
                    frame = WithCrc(frame);
                }
                break;
            case 6:  // a random byte anywhere, CRC made good again
                if (frame.size() > 3) {
                    frame.resize(frame.size() - 2);
                    frame[Int(0, frame.size() - 1)] = Byte();
                    frame = WithCrc(frame);
                }
                break;
            default:  // a long run of noise behind it
                for (int n = Int(50, 300); n > 0; --n)
                    frame.push_back(Byte());
                break;
        }
    }

private:
    std::mt19937 rng_;
};

// What CheckReply must make of the bytes that arrived, worked out from the reply table alone.
int ExpectedCheck(const Bytes& arrived, std::uint8_t slave) {
    const std::size_t n = std::min<std::size_t>(arrived.size(), kBuffer);
    if (arrived[0] != slave || n < 3) return 0;
    const std::uint16_t crc = StandardCrc(arrived.data(), n - 2);
    if (arrived[n - 2] != (crc & 0xFF) || arrived[n - 1] != crc >> 8) return 0;
    switch (arrived[1]) {
        case 3:
        case 16:
        case 17:
            return arrived[1];
        case 0x83:
        case 0x90:
            return -arrived[2];
        default:
            return -1;
    }
}

TEST(ReplyFuzz, StoreReadReplyNeverWritesOutsideTheAddressedBlock) {
    Generator gen(0x48423237);
    Link link;
    RegisterImage sentinel;
    sentinel.Bank4000.fill(0xA5A5A5A5u);
    sentinel.Bank4300.fill(0xA5A5A5A5u);
    sentinel.Bank7500.fill(0xA5A5A5A5u);
    int stored = 0;
    const int rounds = test::FuzzIterations(20000);
    for (int round = 0; round < rounds; ++round) {
        const int first = gen.FirstRegister();
        const bool wide = first >= 7500;
        const int width = wide ? 4 : 2;

        // Random leftovers in the buffer, the reply on top, and the last index the store is
        // given: mostly a transaction's own, else the reply's end or any number at all.
        gen.Fill(link.port.rxBuffer);
        Bytes reply;
        int lastIndex;
        const int scenario = gen.Int(0, 3);
        if (scenario <= 1) {
            const int count = gen.Int(0, (kBuffer - 5) / width);
            const int dataBytes = count * width;
            reply = {1, 3, static_cast<std::uint8_t>(dataBytes)};
            for (int i = 0; i < dataBytes; ++i)
                reply.push_back(gen.Byte());
            reply = WithCrc(reply);
            gen.Mutate(reply);
            lastIndex = ExpectedReplyIndex(count, wide ? kFloat : kUnsignedInt);
        } else {
            reply = gen.Reply(1);
            lastIndex = scenario == 2  ? static_cast<int>(reply.size()) - 1
                        : gen.OneIn(3) ? gen.Int(-100000, 100000)
                                       : gen.Int(-5, kBuffer + 10);
        }
        const std::size_t n = std::min<std::size_t>(reply.size(), kBuffer);
        std::copy(reply.begin(), reply.begin() + n, link.port.rxBuffer.begin());

        link.image = sentinel;
        const auto rxBefore = link.port.rxBuffer;
        const auto txBefore = link.port.txBuffer;

        const int result = StoreReadReply(link.image, link.port.rxBuffer,
                                          static_cast<std::uint16_t>(first), lastIndex);

        const auto where = [&] {
            return ::testing::Message() << "round " << round << ", first " << first
                                        << ", last index " << lastIndex << ": ";
        };
        ASSERT_TRUE(result == 1 || result == -1) << where() << result;
        ASSERT_EQ(link.port.rxBuffer, rxBefore) << where();
        ASSERT_EQ(link.port.txBuffer, txBefore) << where();

        // The block a reply ending at lastIndex can answer: as many values as its data bytes hold.
        const int values = lastIndex >= 4 ? (lastIndex - 4) / width : 0;
        const BankOf bank = BankFor(first);
        const auto& rx = link.port.rxBuffer;
        bool crcGood = false;
        if (lastIndex >= 2 && lastIndex < kBuffer) {
            const std::uint16_t crc =
                StandardCrc(rx.data(), static_cast<std::size_t>(lastIndex - 1));
            crcGood = rx[lastIndex - 1] == (crc & 0xFF) && rx[lastIndex] == crc >> 8;
        }
        if (crcGood) {
            ASSERT_EQ(result, 1) << where();
        } else if (lastIndex >= 2 && lastIndex < kBuffer) {
            ASSERT_EQ(result, -1) << where();
        }
        const int announced = rx[2] / width;  // what the reply says it carries

        // Only cells of the block inside the right bank may change, each to its value from the
        // reply, and none beyond what the byte count announces.
        RegisterImage want = sentinel;
        if (result == 1) {
            for (int i = 0; i < std::min(values, announced); ++i) {
                std::uint32_t* cell = want.Cell(first + i);
                if (!cell || first + i < bank.first || first + i >= bank.first + bank.count)
                    continue;
                std::uint32_t v = 0;
                for (int w = 0; w < width; ++w)
                    v = v << 8 | rx[3 + width * i + w];
                *cell = v;
                ++stored;
            }
        }
        if (link.image.Bank4000 != want.Bank4000 || link.image.Bank4300 != want.Bank4300 ||
            link.image.Bank7500 != want.Bank7500) {
            for (const auto& [reg, value] : test::Cells(link.image))
                ASSERT_EQ(value, want[reg]) << where() << "register " << reg;
        }
    }
    EXPECT_GT(stored, 30000) << "the replies should mostly reach the image";
}

// CheckReply takes the reply from the port itself, so these go through a pty.
class CheckReplyFuzz : public test::LinkOnPty {};

TEST_F(CheckReplyFuzz, RandomAndMutatedRepliesGetTheResultOfTheReplyTable) {
    Generator gen(20261216);
    OpenCom1();
    for (auto& c : link.image.Bank4000)
        c = 0x5A5A5A5Au;
    const auto imageBefore = test::Cells(link.image);
    int counts[4] = {};  // 0, a function code, an exception, -1
    const int rounds = test::FuzzIterations(5000);
    for (int round = 0; round < rounds; ++round) {
        const std::uint8_t slave = gen.OneIn(8) ? gen.Byte() : std::uint8_t{1};
        const Bytes reply = gen.Reply(slave);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << ::testing::PrintToString(reply));
        Arrive(reply);
        const int want = ExpectedCheck(reply, slave);
        ASSERT_EQ(CheckReply(link, slave), want);
        const std::size_t n = std::min<std::size_t>(reply.size(), kBuffer);
        ASSERT_EQ(test::RxBytes(link, static_cast<int>(n)),
                  Bytes(reply.begin(), reply.begin() + n));
        while (PendingBytes(link) > 0)
            ReceiveReply(link);  // what lay beyond the buffer
        ++counts[want == 0 ? 0 : want > 1 ? 1 : want < -1 ? 2 : 3];
    }
    EXPECT_EQ(test::Cells(link.image), imageBefore);
    // Each kind of result came up often enough to mean something.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(counts[k], 50) << "result kind " << k;
}

}  // namespace
}  // namespace hb27
