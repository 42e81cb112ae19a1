// A value as a display line shows it, and where it lies against the line's alarm band.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "link/panel/DisplayValue.h"
#include "link/panel/RegisterImage.h"

namespace hb27 {
namespace {

TEST(DisplayValue, PutsTheValueOnTheLinesDigitsInItsFormat) {
    const struct {
        float value;
        int digits;
        int format;
        ShownKind kind;
        const char* text;
    } cases[] = {
        {12.345f, 4, 1, ShownKind::Value, "12.3"},
        {12.35f, 4, 1, ShownKind::Value, "12.4"},  // as it reads, though the float is 12.3500004
        {12.45f, 4, 1, ShownKind::Value, "12.5"},  // as it reads, though the float is 12.4499998
        {12.25f, 4, 1, ShownKind::Value, "12.3"},  // a half: away from zero
        {-12.25f, 4, 1, ShownKind::Value, "-12.3"},
        {0.5f, 2, 1, ShownKind::Value, "0.5"},
        {0.5f, 1, 1, ShownKind::Overflow, "-"},  // the 0 before the point takes a digit
        {0.005f, 3, 2, ShownKind::Value, "0.01"},
        {-0.04f, 4, 1, ShownKind::Value, "0.0"},  // no minus on a value that rounds to nothing
        {-7.5f, 3, 1, ShownKind::Value, "-7.5"},
        {-7.5f, 2, 1, ShownKind::Overflow, "--"},    // the minus takes a digit of its own
        {99.96f, 3, 1, ShownKind::Overflow, "---"},  // rounds up to 100.0: one digit more
        {99.94f, 3, 1, ShownKind::Value, "99.9"},
        {1234.0f, 4, 0, ShownKind::Value, "1234"},
        {12345.0f, 4, 0, ShownKind::Overflow, "----"},
        {2.5f, 4, 0, ShownKind::Value, "3"},
        {7.0f, 6, 3, ShownKind::Value, "7.000"},
        {0.0f, 1, 0, ShownKind::Value, "0"},
        {9999.5f, 4, 0, ShownKind::Overflow, "----"},         // rounds up to five digits
        {123456789.0f, 9, 0, ShownKind::Value, "123456790"},  // as the float reads
        {1e-30f, 5, 3, ShownKind::Value, "0.000"},
        {1e20f, 20, 0, ShownKind::Overflow, "--------------------"},
        {123.0f, 0, 0, ShownKind::NoDigits, ""},
        {123.0f, 4, 5, ShownKind::BadFormat, ""},
        {123.0f, 4, 65535, ShownKind::BadFormat, ""},
        {std::numeric_limits<float>::quiet_NaN(), 4, 0, ShownKind::NoNumber, ""},
        {-std::numeric_limits<float>::infinity(), 4, 0, ShownKind::NoNumber, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " digits " << c.digits << " format " << c.format);
        const ShownValue shown = ShowAsPanel(c.value, c.digits, c.format);
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(shown.text, c.text);
    }
}

TEST(DisplayValue, MarksValuesBelowInsideAndAboveTheBandEdgesIncluded) {
    LineSetup line;
    line.alarmOn = true;
    const struct {
        float alarm1, alarm2, value;
        AlarmBand band;
    } cases[] = {
        {10, 20, 9.99f, AlarmBand::Below},    {10, 20, 10, AlarmBand::Inside},
        {10, 20, 15, AlarmBand::Inside},      {10, 20, 20, AlarmBand::Inside},
        {10, 20, 20.01f, AlarmBand::Above},   {20, 10, 9, AlarmBand::Below},  // either order
        {20, 10, 21, AlarmBand::Above},       {-5, -5, -5, AlarmBand::Inside},
        {-5, -5, -5.0001f, AlarmBand::Below},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alarm1 << " <=> " << c.alarm2 << ": " << c.value);
        line.alarm1 = c.alarm1;
        line.alarm2 = c.alarm2;
        EXPECT_EQ(BandOf(c.value, line), c.band);
    }
    line.alarmOn = false;
    EXPECT_EQ(BandOf(1e9f, line), AlarmBand::Off);
}

TEST(DisplayValue, ReadsEachLinesSetupFromItsRegisters) {
    RegisterImage image;
    image[4018] = 5;    // line IV: 5 digits
    image[4019] = 2;    // "0.00"
    image[4020] = 149;  // 7649
    image[4021] = 1;    // alarm on
    image.SetFloat(7616, 1.5f);
    image.SetFloat(7617, -2.5f);
    image[4012] = 65535;  // line II: no register chosen
    const LineSetup iv = LineSetupOf(image, 3);
    EXPECT_EQ(iv.digits, 5);
    EXPECT_EQ(iv.Decimals(), 2);
    EXPECT_EQ(iv.Register(), 7649);
    EXPECT_TRUE(iv.alarmOn);
    EXPECT_EQ(iv.alarm1, 1.5f);
    EXPECT_EQ(iv.alarm2, -2.5f);
    EXPECT_EQ(LineSetupOf(image, 1).Register(), -1);
    EXPECT_EQ(LineSetupOf(image, 0).Register(), 7500);
}

TEST(DisplayValue, RawTextReadsBackAsTheSameFloatWithAPoint) {
    for (const float v : {12.3f, -0.001f, 0.0f, 1e20f, 3.4028235e38f, 1.17549435e-38f}) {
        const std::string text = RawValueText(v);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(RawValueText(12.3f), "12.3");
    EXPECT_EQ(RawValueText(std::nanf("")), "nan");
}

}  // namespace
}  // namespace hb27
