// Random and mutated request frames through the simulated panel's frame handling: it never reads
// or writes past a frame or its map (the sanitizer pass runs this with 100000 rounds), changes no
// register outside the block a good write addresses, answers only in well-formed frames, and
// answers the next good request whatever came before it.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "sim/FrameBytes.h"
#include "sim/Panel.h"
#include "tests/common/FuzzIterations.h"
#include "tests/sim/RequestFrames.h"

namespace hb27::sim {
namespace {

using frames::ReadRequest;
using frames::WithCrc;

// Every register of the map.
std::map<int, std::uint32_t> Cells(const Panel& panel) {
    std::map<int, std::uint32_t> cells;
    for (int r = 4000; r <= 4039; ++r)
        cells[r] = panel.Register(r);
    for (int r = 4300; r <= 4349; ++r)
        cells[r] = panel.Register(r);
    for (int r = 7500; r <= 7699; ++r)
        cells[r] = panel.Register(r);
    return cells;
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Int(0, 255)); }
    bool OneIn(int n) { return Int(1, n) == 1; }

    // A first register near the edges of the map's banks, or anywhere.
    int First() {
        static constexpr int kEdges[] = {0,    3999, 4000, 4001, 4003, 4022, 4024, 4038,
                                         4039, 4040, 4299, 4300, 4348, 4349, 4350, 7499,
                                         7500, 7501, 7637, 7698, 7699, 7700, 65535};
        if (OneIn(4)) return Int(0, 65535);
        return kEdges[Int(0, static_cast<int>(std::size(kEdges)) - 1)];
    }

    // A request as the tool sends it, then perhaps spoilt: bytes changed, cut, added, counts
    // that do not match, the CRC made good again or not.
    Bytes Request() {
        const std::uint8_t slave = OneIn(10) ? Byte() : OneIn(20) ? 0 : 1;
        const int first = First();
        const bool wide = first >= 7500;
        Bytes f{slave, static_cast<std::uint8_t>(OneIn(10) ? Byte() : OneIn(2) ? 3 : 16)};
        PutWord(f, first);
        const int count = OneIn(5) ? Int(0, 300) : Int(1, 8);
        PutWord(f, count);
        if (f[1] == 16) {
            const int bytes = OneIn(8) ? Int(0, 255) : count * (wide ? 4 : 2);
            f.push_back(static_cast<std::uint8_t>(bytes));
            const int data = OneIn(8) ? Int(0, 300) : bytes;
            for (int i = 0; i < data; ++i)
                f.push_back(Byte());
        }
        if (OneIn(4)) {
            for (int n = Int(1, 4); n > 0; --n)
                f[static_cast<std::size_t>(Int(0, static_cast<int>(f.size()) - 1))] = Byte();
        }
        if (OneIn(6)) f.resize(static_cast<std::size_t>(Int(0, static_cast<int>(f.size()))));
        if (OneIn(8)) {
            for (int n = Int(1, 20); n > 0; --n)
                f.push_back(Byte());
        }
        if (OneIn(10)) {
            f.clear();
            for (int n = Int(0, 40); n > 0; --n)
                f.push_back(Byte());
        }
        if (!OneIn(8) && f.size() >= 2) f = WithCrc(f);  // mostly a frame that gets through
        return f;
    }

private:
    std::mt19937 rng_;
};

TEST(PanelFuzz, RandomAndMutatedRequestsTouchOnlyTheAddressedBlock) {
    Generator gen(0x50414E45);
    Panel panel;
    const auto fixed = std::chrono::steady_clock::now();
    panel.SetTimeSource([fixed] { return fixed; });  // the clock registers stand still
    panel.SetRegister(4022, 2026);
    panel.SetRegister(4023, 1216);
    panel.SetRegister(4024, 1200);

    int answered = 0, written = 0;
    const int rounds = test::FuzzIterations(5000);
    for (int round = 0; round < rounds; ++round) {
        const Bytes request = gen.Request();
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << ::testing::PrintToString(request));
        const auto before = Cells(panel);
        const auto answer = panel.Handle(request);

        // Only a write (function 16, to this panel or to all) that is not refused changes
        // registers, and only those of the block it addresses.
        int first = -1, count = 0;
        const bool refused = answer && (answer->reply[1] & 0x80);
        if (CrcGood(request) && request.size() >= 8 && request[1] == 16 && !refused) {
            first = Word(request, 2);
            count = Word(request, 4);
            if (answer) ++written;
        }
        const auto after = Cells(panel);
        for (const auto& [reg, value] : after) {
            if (reg >= first && reg < first + count) continue;
            ASSERT_EQ(value, before.at(reg)) << "register " << reg;
        }

        if (answer) {
            ++answered;
            const Bytes& reply = answer->reply;
            ASSERT_TRUE(CrcGood(reply));
            ASSERT_EQ(reply[0], request[0]);
            const bool exception = reply[1] == (request[1] | 0x80) && reply.size() == 5;
            ASSERT_TRUE(exception || reply[1] == request[1]);
            if (exception) {
                ASSERT_EQ(reply.size(), 5u);
            } else if (reply[1] == 3) {
                ASSERT_EQ(reply.size(), 5u + reply[2]);
            }
        }

        // Line settings back to address 1, so the next requests are heard; then a good request
        // is answered as it should be, whatever came before it.
        if (panel.Register(4000) != 1 || panel.Register(4001) != 1 || panel.Register(4002) != 2) {
            panel.SetRegister(4000, 1);
            panel.SetRegister(4001, 1);
            panel.SetRegister(4002, 2);
        }
        if (round % 16 == 0) {
            const auto good = panel.Handle(ReadRequest(1, 4000, 3));
            ASSERT_TRUE(good.has_value());
            ASSERT_EQ(good->reply, WithCrc({1, 3, 6, 0, 1, 0, 1, 0, 2}));
        }
    }
    // The generator reaches every path: answers, writes, silence.
    EXPECT_GT(answered, rounds / 4);
    EXPECT_GT(written, rounds / 50);
    EXPECT_LT(answered, rounds);
}

}  // namespace
}  // namespace hb27::sim
