// Modbus RTU frames: the CRC, the three request builders, the reply length, the reply check and
// the copy of a read reply into the register image.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>

#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using test::Bytes;
using test::StandardCrc;
using test::WithCrc;

// Our CRC as the bytes go on the line: its high byte first.
Bytes LineCrc(const Bytes& frame) {
    // ModbusCrc16 takes the index of the last byte, hence size() - 1. The frame must not be empty,
    // as 0 - 1 would wrap to a huge index.
    const std::uint16_t crc = ModbusCrc16(frame.size() - 1, frame.data());
    return {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc & 0xFF)};
}

// Compares with a separate implementation on 2000 frames, then checks each frame again with its
// CRC attached.
TEST(ModbusCrc16, EqualsTheStandardCrcOnRandomFrames) {
    // A fixed seed, so a failing round comes up again on the next run.
    std::mt19937 rng(20261216);
    // Lengths start at 1, because an empty frame has no last index to pass. The bytes are drawn as
    // int and cast, as the standard distribution does not take an 8-bit type.
    std::uniform_int_distribution<int> byte(0, 255), length(1, 300);
    for (int round = 0; round < 2000; ++round) {
        Bytes frame(static_cast<std::size_t>(length(rng)));
        for (auto& b : frame)
            b = static_cast<std::uint8_t>(byte(rng));
        SCOPED_TRACE(round);
        const std::uint16_t standard = StandardCrc(frame.data(), frame.size());
        const std::uint16_t ours = ModbusCrc16(frame.size() - 1, frame.data());
        // Ours is the standard value with its two bytes swapped. For 01 83 02 the standard CRC is
        // 0xF1C0 and ours 0xC0F1, so sending our high byte first gives the C0 F1 that belongs on
        // the line.
        ASSERT_EQ(ours, static_cast<std::uint16_t>((standard & 0xFF) << 8 | standard >> 8));
        // A frame followed by its CRC checks to zero.
        const Bytes line = WithCrc(frame);
        ASSERT_EQ(ModbusCrc16(line.size() - 1, line.data()), 0);
    }
}

// The expected bytes are written out, so this test does not lean on the helper that the random one
// compares with.
TEST(ModbusCrc16, KnownFrames) {
    const struct {
        Bytes frame;
        Bytes crc;  // in line order
    } cases[] = {
        {{0x01, 0x03, 0x0F, 0xA6, 0x00, 0x10}, {0xA7, 0x31}},
        {{0x01, 0x83, 0x02}, {0xC0, 0xF1}},
        {{0x01, 0x90, 0x04}, {0x4D, 0xC3}},
        {{0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10}, {0x22, 0xF2}},
        {{0x00}, {0xBF, 0x40}},
        {{0xFF}, {0xFF, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frame));
        EXPECT_EQ(LineCrc(c.frame), c.crc);
    }
}

// A frame buffer with guard bytes behind it, to see that nothing is written past its end.
struct GuardedBuffer {
    // The order matters: guard is declared after bytes and so lies behind it in memory, where a
    // write past the buffer's end would land.
    FrameBuffer bytes{};
    std::array<std::uint8_t, 64> guard{};
    GuardedBuffer() {
        // Two fill values: 0xEE shows which bytes of the buffer were never written, 0x5A shows
        // whether the guard was touched.
        bytes.fill(0xEE);
        guard.fill(0x5A);
    }
    bool GuardIntact() const {
        return std::all_of(guard.begin(), guard.end(), [](std::uint8_t b) { return b == 0x5A; });
    }
    // Copies the first length bytes out, so a frame can be compared without the rest of the
    // buffer. The length must not exceed the buffer's size.
    Bytes Frame(int length) const { return Bytes(bytes.begin(), bytes.begin() + length); }
};

using Build = std::function<int(FrameBuffer&, const RegisterImage&)>;

// The builders with their arguments bound, for the tables below.
Build Read(std::uint8_t slave, std::uint16_t first, std::uint16_t count) {
    // The arguments are captured by value, since the function object is called long after this
    // function has returned. A read needs no register values; the image is taken only so that all
    // builders fit the one Build type.
    return [=](FrameBuffer& t, const RegisterImage&) {
        return BuildReadRequest(t, slave, first, count);
    };
}
// Always the 16-bit builder, whatever the register's bank, so a table can also ask for a register
// that has no 16-bit cell.
Build Write16(std::uint8_t slave, std::uint16_t first, std::uint16_t count) {
    return [=](FrameBuffer& t, const RegisterImage& i) {
        return BuildWriteRequest16(t, i, slave, first, count);
    };
}
// The 32-bit counterpart, with four data bytes for each register.
Build Write32(std::uint8_t slave, std::uint16_t first, std::uint16_t count) {
    return [=](FrameBuffer& t, const RegisterImage& i) {
        return BuildWriteRequest32(t, i, slave, first, count);
    };
}

class Builders : public ::testing::Test {
protected:
    RegisterImage image;
    GuardedBuffer tx;
    void SetUp() override {
        // The upper halves are set on purpose, as they must never reach the line. The lower half
        // repeats the index in both bytes: cell 49 is 0xABCD3131.
        for (int i = 0; i < 50; ++i)
            image.Bank4300[i] = 0xABCD0000u + 0x0101u * i;
        // The same pattern with 1 in the upper half: cell 25, register 4025, is 0x00011919 and
        // must go out as 19 19.
        for (int i = 0; i < 40; ++i)
            image.Bank4000[i] = 0x00010000u + 0x0100u * i + i;
        image[7643] = 0x3FC00000u;  // 1.5f
        image[7644] = 0xC0490FDBu;  // -pi
    }
};

// The first bytes are compared with written-out values, and the CRC check covers the rest. A write
// is 7 header bytes, the data and 2 CRC bytes: 50 registers of 2 bytes give 109, and 2 registers
// of 4 bytes give 17.
TEST_F(Builders, FillTheTransmitBufferAsTheFrameTablesSay) {
    const struct {
        const char* name;
        Build build;
        Bytes start;  // the frame's first bytes
        int length;
    } cases[] = {
        {"read 4006 x 16", Read(1, 4006, 16), {0x01, 0x03, 0x0F, 0xA6, 0x00, 0x10, 0xA7, 0x31}, 8},
        {"read 7610 x 8 from 247", Read(247, 7610, 8), {0xF7, 0x03, 0x1D, 0xBA, 0x00, 0x08}, 8},
        {"write 4300 x 50",
         Write16(1, 4300, 50),
         {0x01, 0x10, 0x10, 0xCC, 0x00, 0x32, 100, 0x00, 0x00, 0x01, 0x01, 0x02, 0x02},
         109},
        {"write 4025 x 4 from Bank4000",
         Write16(2, 4025, 4),
         {0x02, 0x10, 0x0F, 0xB9, 0x00, 0x04, 8, 0x19, 0x19, 0x1A, 0x1A, 0x1B, 0x1B, 0x1C, 0x1C},
         17},
        {"write 7643 x 2",
         Write32(1, 7643, 2),
         {0x01, 0x10, 0x1D, 0xDB, 0x00, 0x02, 0x08, 0x3F, 0xC0, 0x00, 0x00, 0xC0, 0x49, 0x0F, 0xDB,
          0x77, 0xF8},
         17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case; otherwise a longer frame from an earlier case would spoil the
        // check of the byte behind this one.
        tx.bytes.fill(0xEE);
        const int length = c.build(tx.bytes, image);
        ASSERT_EQ(length, c.length);
        const Bytes frame = tx.Frame(length);
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + c.start.size()), c.start);
        // Run over a frame with its own CRC attached, the calculation ends at zero when the CRC is
        // right.
        EXPECT_EQ(StandardCrc(frame.data(), frame.size()), 0) << "CRC";
        EXPECT_EQ(tx.bytes[length], 0xEE) << "written past the frame";
    }
}

// BuildWriteRequest picks the width by itself, and its frame must equal that of the builder named
// in the table. 7499 and 7500 stand on either side of the change from 2 to 4 bytes.
TEST_F(Builders, AWriteTakesTheWidthOfItsFirstRegistersBank) {
    const struct {
        std::uint16_t first, count;
        Build same;  // the width-specific builder that must give the same frame
    } cases[] = {
        {4025, 4, Write16(1, 4025, 4)}, {4300, 50, Write16(1, 4300, 50)},
        {7499, 1, Write16(1, 7499, 1)}, {7500, 3, Write32(1, 7500, 3)},
        {7643, 6, Write32(1, 7643, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FrameBuffer want{};
        const int length = c.same(want, image);
        ASSERT_EQ(BuildWriteRequest(tx.bytes, image, 1, c.first, c.count), length);
        EXPECT_EQ(tx.Frame(length), Bytes(want.begin(), want.begin() + length));
    }
}

TEST_F(Builders, SendOnlyTheLowHalfOfA16BitCell) {
    ASSERT_EQ(BuildWriteRequest16(tx.bytes, image, 1, 4300, 50), 109);
    // Cell 4300 is 0xABCD0000, cell 4349 0xABCD3131: the upper halves stay home.
    EXPECT_EQ(tx.bytes[7], 0x00);
    // Data starts at index 7 with two bytes for each register, so register 4349, the 50th, sits at
    // 7 + 2 * 49 = 105.
    EXPECT_EQ(tx.bytes[8], 0x00);
    EXPECT_EQ(tx.bytes[105], 0x31);
    EXPECT_EQ(tx.bytes[106], 0x31);
}

TEST_F(Builders, RegistersBeyondTheBankGoOutAsZeroAndNothingIsReadPastIt) {
    // Every cell of every bank is set, so a register taken from the wrong bank would show.
    RegisterImage full;
    full.Bank4000.fill(0x1111);
    full.Bank4300.fill(0x2222);
    full.Bank7500.fill(0xA0B0C0D0u);
    // The ten cells at the end of Bank4000 get values of their own, so the last check can tell
    // register 4030 from its neighbours.
    for (int r = 4030; r < 4040; ++r)
        full[r] = 0x1100u + static_cast<std::uint32_t>(r - 4030);
    const struct {
        const char* name;
        Build build;
        // For 4030 x 20 only 4030 to 4039 have a cell, so 10 of the 20 lie inside. The run from
        // 4290 reaches 4300, but it started outside that bank and gets nothing from it.
        int width, inside, count;  // data bytes per register, registers with a cell, all
    } cases[] = {
        {"4030 x 20", Write16(1, 4030, 20), 2, 10, 20},
        {"4340 x 30", Write16(1, 4340, 30), 2, 10, 30},
        {"4290 x 20: 4300.. are not Bank4000's", Write16(1, 4290, 20), 2, 0, 20},
        {"7690 x 20", Write32(1, 7690, 20), 4, 10, 20},
        {"7400 x 5", Write32(1, 7400, 5), 4, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int length = c.build(tx.bytes, full);
        // Registers without a cell still take their place in the frame, so the length follows the
        // count asked for.
        ASSERT_EQ(length, c.width * c.count + 9);
        const Bytes frame = tx.Frame(length);
        // Begins at the first register without a cell and checks each of its data bytes, found at
        // 7 + width * i.
        for (int i = c.inside; i < c.count; ++i)
            for (int b = 0; b < c.width; ++b)
                EXPECT_EQ(frame[7 + c.width * i + b], 0) << i;
        EXPECT_EQ(StandardCrc(frame.data(), frame.size()), 0);
    }
    // The cells that exist still go out.
    BuildWriteRequest16(tx.bytes, full, 1, 4030, 20);
    // Register 4030 holds 0x1100, sent high byte first.
    EXPECT_EQ(tx.bytes[7], 0x11);
    EXPECT_EQ(tx.bytes[8], 0x00);
}

// The byte count is a single byte. 127 registers of 2 bytes make 254 and fit, 128 would make 256;
// with 4 bytes each, 63 make 252 and 64 would again make 256.
TEST_F(Builders, CountsTooLargeForTheFrameAreClampedInsideTheBuffer) {
    const struct {
        const char* name;
        Build build;
        int width;      // data bytes per register
        int wantCount;  // what fits: the largest count whose byte count has 8 bits
    } cases[] = {
        {"16-bit 127", Write16(1, 4000, 127), 2, 127},
        {"16-bit 128", Write16(1, 4000, 128), 2, 127},
        {"16-bit 65535", Write16(1, 4000, 65535), 2, 127},
        {"32-bit 63", Write32(1, 7500, 63), 4, 63},
        {"32-bit 64", Write32(1, 7500, 64), 4, 63},
        {"32-bit 65535", Write32(1, 7500, 65535), 4, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new buffer for each case, so the guard check speaks for this frame alone.
        GuardedBuffer fresh;
        const int length = c.build(fresh.bytes, image);
        ASSERT_LE(length, static_cast<int>(kFrameBufferSize));
        const Bytes frame = fresh.Frame(length);
        // The frame still says what it carries, consistently.
        const int count = frame[4] << 8 | frame[5];
        // The count in the header has to be cut together with the data. A frame announcing 128
        // registers with data for 127 would contradict itself.
        EXPECT_EQ(count, c.wantCount);
        EXPECT_EQ(frame[6], c.width * count);
        EXPECT_EQ(length, c.width * count + 9);
        EXPECT_EQ(StandardCrc(frame.data(), frame.size()), 0);
        // Nothing behind the transmit buffer moved.
        EXPECT_TRUE(fresh.GuardIntact());
    }
}

// A read reply is 5 bytes plus its data, so its last index is 4 plus the data bytes: 16 registers
// of 2 bytes give 36, as do 8 floats. A kind that is not known adds no data and gives 4.
TEST(ExpectedReplyIndex, OneLessThanTheReplyLength) {
    const struct {
        int count, kind, index;
    } cases[] = {
        {16, kUnsignedInt, 36},
        {8, kFloat, 36},
        {3, kUnsignedInt, 10},
        {4, kUnsignedInt, 12},
        {2, kUnsignedInt, 8},
        {6, kFloat, 28},
        {50, kUnsignedInt, 104},
        {5, kChar, 9},
        {5, kUnsignedChar, 9},
        {5, kInt, 14},
        {5, kLong, 24},
        {5, kUnsignedLong, 24},
        {3, 7, 4},
        {3, -1, 4},
        {0, kUnsignedInt, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << ", kind " << c.kind);
        EXPECT_EQ(ExpectedReplyIndex(c.count, c.kind), c.index);
    }
}

// A function 3 reply as it would arrive: address, 3, byte count, data, CRC.
Bytes ReadReply(std::uint8_t byteCount, const Bytes& data) {
    // The byte count is passed separately from the data, so a case can state a false one and still
    // have a good CRC.
    Bytes frame = {0x01, 0x03, byteCount};
    frame.insert(frame.end(), data.begin(), data.end());
    return WithCrc(frame);
}

// Bytes that count upward, so each one shows its position and a value put together in the wrong
// order is noticed. Counting past 255 wraps to 0.
Bytes Counting(int n, std::uint8_t from = 1) {
    Bytes data(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        data[i] = static_cast<std::uint8_t>(from + i);
    return data;
}

// The reply at the start of an otherwise zeroed buffer. It must fit, since the copy does not check
// the size.
FrameBuffer Received(const Bytes& reply) {
    FrameBuffer rx{};
    std::copy(reply.begin(), reply.end(), rx.begin());
    return rx;
}

// Whole images are compared, so a value put in a wrong cell fails just like a missing one. The
// cases with a false byte count show that both the count and the checked frame limit what is
// stored.
TEST(StoreReadReply, PutsTheValuesIntoTheirCellsAndNowhereElse) {
    // High byte first, these are 80, 0xFF38, 2000 and 0x1234.
    const Bytes brightness = {0x00, 0x50, 0xFF, 0x38, 0x07, 0xD0, 0x12, 0x34};
    const struct {
        const char* name;
        std::uint16_t first;
        Bytes reply;
        int lastIndex;
        // Only complete values are stored: a byte count of 23 holds five 4-byte values, and the 3
        // bytes left over do not touch register 7648. A count of 250 is held to the 32 data bytes
        // that the frame really has.
        std::map<int, std::uint32_t> stored;
    } cases[] = {
        {"4025 x 4, 0xFF38 not sign-extended",
         4025,
         ReadReply(8, brightness),
         12,
         {{4025, 80}, {4026, 65336}, {4027, 2000}, {4028, 0x1234}}},
        {"7610 x 8, 32 bits each",
         7610,
         ReadReply(32, Counting(32)),
         36,
         {{7610, 0x01020304},
          {7611, 0x05060708},
          {7612, 0x090A0B0C},
          {7613, 0x0D0E0F10},
          {7614, 0x11121314},
          {7615, 0x15161718},
          {7616, 0x191A1B1C},
          {7617, 0x1D1E1F20}}},
        {"4300 x 2 into Bank4300",
         4300,
         ReadReply(4, {0xFF, 0xFF, 0x00, 0x01}),
         8,
         {{4300, 65535}, {4301, 1}}},
        {"4348 x 2, the bank's end",
         4348,
         ReadReply(4, {0x00, 0x02, 0x00, 0x03}),
         8,
         {{4348, 2}, {4349, 3}}},
        {"7698 x 2, the image's end",
         7698,
         ReadReply(8, Counting(8, 0xF0)),
         12,
         {{7698, 0xF0F1F2F3}, {7699, 0xF4F5F6F7}}},
        // The byte count is the reply's word, but only as far as the checked frame reaches.
        {"byte count 250 for 4006 x 16",
         4006,
         ReadReply(250, Counting(32)),
         36,
         {{4006, 0x0102},
          {4007, 0x0304},
          {4008, 0x0506},
          {4009, 0x0708},
          {4010, 0x090A},
          {4011, 0x0B0C},
          {4012, 0x0D0E},
          {4013, 0x0F10},
          {4014, 0x1112},
          {4015, 0x1314},
          {4016, 0x1516},
          {4017, 0x1718},
          {4018, 0x191A},
          {4019, 0x1B1C},
          {4020, 0x1D1E},
          {4021, 0x1F20}}},
        {"byte count 2 for 4025 x 4", 4025, ReadReply(2, Counting(8)), 12, {{4025, 0x0102}}},
        {"byte count 0", 4025, ReadReply(0, Counting(8)), 12, {}},
        {"7643 x 6 with an odd byte count 23",
         7643,
         ReadReply(23, Counting(24)),
         28,
         {{7643, 0x01020304},
          {7644, 0x05060708},
          {7645, 0x090A0B0C},
          {7646, 0x0D0E0F10},
          {7647, 0x11121314}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterImage image;
        // Checks the table itself: lastIndex must point at the reply's last byte, or the CRC would
        // be sought in the wrong place.
        ASSERT_EQ(static_cast<int>(c.reply.size()), c.lastIndex + 1);
        auto want = test::Cells(image);
        for (const auto& [reg, value] : c.stored)
            want[reg] = value;
        // The return value reports a good frame, not that something was stored: it is 1 for a byte
        // count of 0 too.
        EXPECT_EQ(StoreReadReply(image, Received(c.reply), c.first, c.lastIndex), 1);
        EXPECT_EQ(test::Cells(image), want);
    }
}

// The data bytes are all zero and every cell starts at 7, so a cell that reads 0 afterwards was
// written by the reply.
TEST(StoreReadReply, AReplyLongerThanTheBankStopsAtItsEnd) {
    const struct {
        const char* name;
        std::uint16_t first;
        int width;
        int lastReg;  // the bank's last register
    } cases[] = {
        {"4006 with 125 values", 4006, 2, 4039},
        {"4300 with 125 values", 4300, 2, 4349},
        {"7690 with 62 values", 7690, 4, 7699},
        {"7500 with 62 values", 7500, 4, 7699},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct {
            RegisterImage image;
            std::array<std::uint32_t, 16> behind;  // what lies behind the image
        } guarded;
        guarded.image.Bank4000.fill(7);
        guarded.image.Bank4300.fill(7);
        guarded.image.Bank7500.fill(7);
        guarded.behind.fill(7);
        // The most whole values that fit an 8-bit count in these cases: 125 of 2 bytes, or 62 of 4
        // bytes.
        const int dataBytes = c.width == 2 ? 250 : 248;
        const Bytes reply = ReadReply(static_cast<std::uint8_t>(dataBytes), Bytes(dataBytes, 0));
        // Whichever ends first. From 4006 the 125 values would run to 4130, so the bank's end at
        // 4039 counts; from 7500 the 62 values end at 7561, well inside the bank.
        const int end = std::min(c.first + dataBytes / c.width - 1, c.lastReg);
        EXPECT_EQ(StoreReadReply(guarded.image, Received(reply), c.first,
                                 static_cast<int>(reply.size()) - 1),
                  1);
        // Covers the other banks as well, so a run past Bank4000 cannot spill into Bank4300
        // unseen.
        for (const auto& [reg, value] : test::Cells(guarded.image)) {
            const bool inside = reg >= c.first && reg <= end;
            ASSERT_EQ(value, inside ? 0u : 7u) << "register " << reg;
        }
        for (const std::uint32_t cell : guarded.behind)
            EXPECT_EQ(cell, 7u);
    }
}

TEST(StoreReadReply, ABadCrcOrAnImpossibleLengthStoresNothing) {
    Bytes badCrc = ReadReply(8, Counting(8));
    // One changed bit in the last CRC byte; the data stays good, so only the CRC can give the
    // reply away.
    badCrc.back() ^= 0x01;
    const Bytes good = ReadReply(8, Counting(8));
    // An index of 11 takes the CRC from bytes 10 and 11 and so fails. 300 and above lie outside
    // the buffer, and 1 and -1 leave no room for a frame, so these must be refused by the index
    // alone.
    const struct {
        const char* name;
        Bytes reply;
        int lastIndex;
        bool mayStore;
    } cases[] = {
        {"bad CRC", badCrc, 12, false},
        {"CRC taken one byte early", good, 11, false},
        {"last index past the buffer", good, 300, false},
        {"last index far past the buffer", good, 100000, false},
        {"last index 1", good, 1, false},
        {"last index -1", good, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterImage image;
        const auto before = test::Cells(image);
        EXPECT_EQ(StoreReadReply(image, Received(c.reply), 4025, c.lastIndex), -1);
        EXPECT_EQ(test::Cells(image), before);
    }
}

// CheckReply reads the reply itself, so these arrive through a pty.
class CheckReplyOnPty : public test::LinkOnPty {};

// The result is the function code for a good reply to 3, 16 or 17, and the negated code for an
// exception to 3 or 16. Any other function gives -1, and a frame that cannot be accepted gives 0.
TEST_F(CheckReplyOnPty, ResultOfEachKindOfReply) {
    Bytes strayAfter = WithCrc({0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10});
    // Not 0x00: a frame followed by one zero byte reads as a frame with a good CRC of its own.
    strayAfter.push_back(0x55);
    Bytes badCrc = WithCrc({0x01, 0x03, 0x02, 0x12, 0x34});
    // The frame is 5 bytes before its CRC, so index 5 is the first CRC byte.
    badCrc[5] ^= 0x80;
    const struct {
        const char* name;
        std::uint8_t slave;
        Bytes reply;
        // -1 has two meanings: exception code 1, and a function that is not handled. A caller
        // cannot tell them apart from the result.
        int result;
    } cases[] = {
        {"read reply", 1, WithCrc({0x01, 0x03, 0x02, 0x12, 0x34}), 3},
        {"write reply", 1, WithCrc({0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10}), 16},
        {"function 17", 1, WithCrc({0x01, 0x11, 0x01, 0x00}), 17},
        {"exception 2 to a read", 1, WithCrc({0x01, 0x83, 0x02}), -2},
        {"exception 4 to a write", 1, WithCrc({0x01, 0x90, 0x04}), -4},
        {"exception 1 reads as -1", 1, WithCrc({0x01, 0x83, 0x01}), -1},
        {"exception to function 4", 1, WithCrc({0x01, 0x84, 0x02}), -1},
        {"function 4", 1, WithCrc({0x01, 0x04, 0x02, 0x00, 0x01}), -1},
        {"address 247", 247, WithCrc({0xF7, 0x03, 0x02, 0x00, 0x01}), 3},
        {"another address", 1, WithCrc({0x02, 0x03, 0x02, 0x12, 0x34}), 0},
        {"broadcast address", 1, WithCrc({0x00, 0x10, 0x0F, 0xA6, 0x00, 0x10}), 0},
        {"bad CRC", 1, badCrc, 0},
        {"one byte short", 1, Bytes{0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10, 0x22}, 0},
        {"stray byte after a good reply", 1, strayAfter, 0},
        {"two bytes", 1, {0x01, 0x03}, 0},
        {"one byte", 1, {0x01}, 0},
    };
    OpenCom1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrive(c.reply);
        EXPECT_EQ(CheckReply(link, c.slave), c.result);
        // Holds for refused replies too, so that their bytes are not read as the start of the next
        // reply.
        EXPECT_EQ(PendingBytes(link), 0) << "the whole reply is taken";
        // rxBuffer keeps the bytes as they came, whatever the result was.
        EXPECT_EQ(test::RxBytes(link, static_cast<int>(c.reply.size())), c.reply);
    }
}

// The second call finds an empty queue while rxBuffer still holds the accepted frame, so the
// result has to depend on newly arrived bytes.
TEST_F(CheckReplyOnPty, NothingArrivedAfterAGoodReplyIsNoReply) {
    OpenCom1();
    Arrive(WithCrc({0x01, 0x10, 0x0F, 0xA6, 0x00, 0x10}));
    ASSERT_EQ(CheckReply(link, 1), 16);
    EXPECT_EQ(CheckReply(link, 1), 0);  // the old reply in rxBuffer is not taken for a new one
}

// A frame's length by its function, as a request and as a reply, once its header has come.
TEST(FrameLengths, ByFunctionAndWhatTheHeaderGives) {
    // A length of 0 means that it cannot be told yet or that no such frame exists. A read reply is
    // 3 + count + 2, so a count of 6 gives 11; a write request is 7 + count + 2, so a count of 4
    // gives 13.
    const struct {
        std::vector<std::uint8_t> head;
        std::optional<std::pair<std::size_t, std::size_t>> lengths;  // request, reply
    } cases[] = {
        {{0x01}, std::nullopt},                            // too short to tell
        {{0x01, 0x03}, {{8, 0}}},                          // the reply's count not yet come
        {{0x01, 0x03, 0x06}, {{8, 11}}},                   // 3 registers
        {{0x01, 0x10, 0x0F, 0xA0, 0x00, 0x02}, {{0, 8}}},  // the request's count not yet come
        {{0x01, 0x10, 0x0F, 0xA0, 0x00, 0x02, 0x04}, {{13, 8}}},
        {{0x01, 0x06}, {{8, 8}}},
        {{0x01, 0x83, 0x02}, {{0, 5}}},  // an exception: a reply only
        {{0x01, 0x2B}, std::nullopt},    // a function not known here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.head));
        const std::optional<FrameLengths> l = FrameLengthsOf(c.head.data(), c.head.size());
        ASSERT_EQ(l.has_value(), c.lengths.has_value());
        // Where no lengths are expected there is nothing more to compare, and reading the empty
        // optional would be undefined.
        if (!l) continue;
        EXPECT_EQ(l->request, c.lengths->first);
        EXPECT_EQ(l->reply, c.lengths->second);
    }
}

}  // namespace
}  // namespace hb27
