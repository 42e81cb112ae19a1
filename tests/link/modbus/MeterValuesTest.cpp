// A slave meter's bytes as the panel reads them: each kind decoded, encoded back, the words
// swapped, the plausibility rule, and the table of every reading of the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "link/modbus/MeterValues.h"

namespace hb27 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each row is checked in both directions, so a value must also encode back to exactly the same
// bytes, length included. Every number here is exact in binary, so plain equality is enough:
// 0x43668000 has exponent 134 - 127 = 7 and gives 1.80078125 * 128 = 230.5.
TEST(MeterValue, EachKindDecodesItsBytesHighByteFirst) {
    const struct {
        int kind;
        Bytes bytes;
        double value;
    } cases[] = {
        {kChar, {0xFF}, -1},
        {kChar, {0x7F}, 127},
        {kUnsignedChar, {0xFF}, 255},
        {kInt, {0x80, 0x00}, -32768},
        {kInt, {0x00, 0xE6}, 230},
        {kUnsignedInt, {0xFF, 0xFE}, 65534},
        {kLong, {0xFF, 0xFF, 0xFF, 0xD6}, -42},
        {kLong, {0x00, 0x01, 0x86, 0xA0}, 100000},
        {kUnsignedLong, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
        {kFloat, {0x43, 0x66, 0x80, 0x00}, 230.5},
        {kFloat, {0xC1, 0x44, 0x00, 0x00}, -12.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MeterKindText(c.kind) + " " + std::to_string(c.value));
        EXPECT_EQ(DecodeMeterValue(c.bytes.data(), c.kind), c.value);
        EXPECT_EQ(EncodeMeterValue(c.value, c.kind), c.bytes);
    }
}

// Values out of range stop at the nearest limit instead of wrapping: 300 becomes 127 as a char, -5
// becomes 0 as an unsigned int. An unknown kind such as 7 gives no bytes and the text "?".
TEST(MeterValue, WholeNumberKindsRoundAndHoldToTheirRange) {
    EXPECT_EQ(EncodeMeterValue(300, kChar), (Bytes{0x7F}));
    EXPECT_EQ(EncodeMeterValue(-5, kUnsignedInt), (Bytes{0x00, 0x00}));
    EXPECT_EQ(EncodeMeterValue(2.6, kInt), (Bytes{0x00, 0x03}));
    EXPECT_TRUE(EncodeMeterValue(1, 7).empty());
    EXPECT_EQ(MeterKindText(6), "6 - float");
    EXPECT_EQ(MeterKindText(7), "?");
}

// The ninth byte belongs to no full group of four, so it stays where it is.
TEST(MeterValue, SwappingExchangesTheWordsOfEveryFourBytes) {
    EXPECT_EQ(SwapWords(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}), (Bytes{3, 4, 1, 2, 7, 8, 5, 6, 9}));
}

TEST(MeterValue, PlausibleWhenFiniteNormalAndOfSaneSize) {
    // About 1.4e-42, below the smallest normal float (about 1.18e-38) though an ordinary number as
    // a double.
    const double denormal = std::numeric_limits<float>::denorm_min() * 1000.0;
    // The rows lie on both sides of the limits: sizes 1e-6 and 1e9 pass, 5e-7 and 1.1e9 do not,
    // and zero is accepted despite the lower limit. The upper limit holds for whole-number kinds
    // too, so 4294967295 fails.
    const struct {
        double value;
        int kind;
        bool plausible;
    } cases[] = {
        {230.5, kFloat, true},     {0, kFloat, true},
        {-1e9, kFloat, true},      {1e-6, kFloat, true},
        {1.1e9, kFloat, false},    {5e-7, kFloat, false},
        {denormal, kFloat, false}, {NAN, kFloat, false},
        {INFINITY, kFloat, false}, {4294967295.0, kUnsignedLong, false},
        {100000, kLong, true},     {-32768, kInt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PlausibleMeterValue(c.value, c.kind), c.plausible);
    }
}

// 230.5 and -12.25 as floats, the way the meter sent them.
TEST(MeterReadings, EveryKindAsSentThenTheWideKindsWithTheWordsSwapped) {
    const Bytes data{0x43, 0x66, 0x80, 0x00, 0xC1, 0x44, 0x00, 0x00};
    const std::vector<MeterReading> rows = MeterReadings(data, kFloat);
    // Swapped, the first four bytes are 80 00 43 66: 2147500902 unsigned, less 4294967296 that is
    // -2147466394 signed, and as a float a denormal. One implausible value spoils its row, even
    // beside a good 49476.
    const struct {
        int kind;
        bool swapped;
        std::vector<double> values;
        bool recordKind, allPlausible;
    } want[] = {
        {kChar, false, {67, 102, -128, 0, -63, 68, 0, 0}, false, true},
        {kUnsignedChar, false, {67, 102, 128, 0, 193, 68, 0, 0}, false, true},
        {kInt, false, {17254, -32768, -16060, 0}, false, true},
        {kUnsignedInt, false, {17254, 32768, 49476, 0}, false, true},
        {kLong, false, {1130790912, -1052508160}, false, false},
        {kUnsignedLong, false, {1130790912, 3242459136.0}, false, false},
        {kFloat, false, {230.5, -12.25}, true, true},
        {kLong, true, {-2147466394, 49476}, false, false},
        {kUnsignedLong, true, {2147500902, 49476}, false, false},
        {kFloat,
         true,
         {DecodeMeterValue(Bytes{0x80, 0x00, 0x43, 0x66}.data(), kFloat),
          DecodeMeterValue(Bytes{0x00, 0x00, 0xC1, 0x44}.data(), kFloat)},
         false,
         false},
    };
    // Must stop the test on a mismatch, because the loop below indexes want by the number of rows.
    ASSERT_EQ(rows.size(), std::size(want));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(MeterKindText(want[i].kind) + (want[i].swapped ? " swapped" : ""));
        EXPECT_EQ(rows[i].kind, want[i].kind);
        EXPECT_EQ(rows[i].swapped, want[i].swapped);
        EXPECT_EQ(rows[i].values, want[i].values);
        EXPECT_EQ(rows[i].recordKind, want[i].recordKind);
        EXPECT_EQ(rows[i].AllPlausible(), want[i].allPlausible);
    }
}

// A meter that sends its floats low word first: the swapped row is the one that reads well.
TEST(MeterReadings, SwappedWordsReadWellWhereTheRecordsKindReadsNonsense) {
    const Bytes sent = SwapWords(Bytes{0x43, 0x66, 0x80, 0x00});
    const std::vector<MeterReading> rows = MeterReadings(sent, kFloat);
    for (const MeterReading& r : rows) {
        if (r.kind != kFloat) continue;
        SCOPED_TRACE(r.swapped);
        // Of the two float rows only the swapped one may pass; as sent, 80 00 43 66 is a tiny
        // negative denormal.
        EXPECT_EQ(r.AllPlausible(), r.swapped);
        if (r.swapped) {
            EXPECT_EQ(r.values, std::vector<double>{230.5});
        }
        EXPECT_EQ(MeterValueText(r.values[0], kFloat), r.swapped ? "230.5" : "-2.4178e-41");
    }
}

}  // namespace
}  // namespace hb27
