// The recalibration screen without a panel: its number texts, the window, how the coefficients
// show (also when a register holds no finite number), how two points become a and b, and a port
// that cannot be opened.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "screens/RecalibrationScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "tests/screens/RecalibrationScreenTestSupport.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {

using test::ShownMessage;

const ShownMessage kCoefficientError{"Error of the recalibration coefficient", "Error",
                                     MessageIcon::Error};
const ShownMessage kTransmissionError{"Transmision error", "Error", MessageIcon::Error};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMaxFloat = std::numeric_limits<float>::max();

// ---- The number texts of the screen ----

TEST(RecalibrationTexts, FixedTwoDecimalsUpToTenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {-0.0, "0.00"},
        {4, "4.00"},
        {-1, "-1.00"},
        {0.005, "0.01"},
        {-0.004, "0.00"},  // no sign on a value that shows as zero
        {1.0f / 3, "0.33"},
        {2.675, "2.67"},  // the double nearest 2.675 lies below it
        {12345678.126, "12345678.13"},
        {123456789.126, "123456789.10"},  // ten digits, the eleventh a zero
        {1234567890.6, "1234567891.00"},
        {9999999999.4, "9999999999.00"},
        {9999999999.6, "1E10"},  // rounds to eleven digits before the point
        {12345678901.0, "1.23456789E10"},
        {-3.4028234663852886e38, "-3.402823466E38"},
        {1e-30, "0.00"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToFixed2(c.value), QString::fromLatin1(c.text));
    }
}

TEST(RecalibrationTexts, ScientificTextsReadBackToTheSameSingle) {
    for (float value : {kMaxFloat, -kMaxFloat, 12345678901.0f, 1.5e20f}) {
        SCOPED_TRACE(value);
        const auto back = TryStrToSingle(FloatToFixed2(value));
        ASSERT_TRUE(back.has_value());
        EXPECT_FLOAT_EQ(*back, value);
    }
}

TEST(RecalibrationTexts, FormulaWritesBothNumbersAsPrintfDoesWithAPoint) {
    const struct {
        double a, b;
        const char* text;
    } cases[] = {
        {0, 0, "y = 0.00 * x + 0.00"},
        {1, -1, "y = 1.00 * x + -1.00"},
        {2.5, 0.125, "y = 2.50 * x + 0.12"},
        {-0.001, 1e6, "y = -0.00 * x + 1000000.00"},
        {1e20, 0, "y = 100000000000000000000.00 * x + 0.00"},
        {kNaN, -kInf, "y = NAN * x + -INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineFormulaText(c.a, c.b), QString::fromLatin1(c.text));
    }
}

TEST(RecalibrationTexts, SingleFromTextWithinSinglePrecisionOnly) {
    const struct {
        const char* text;
        bool converts;
        float value;
    } cases[] = {
        {"4", true, 4},
        {" -2.5 ", true, -2.5f},
        {"0.1", true, 0.1f},
        {"1e-50", true, 0},  // too small: rounds to zero
        {"3.4028234e38", true, kMaxFloat},
        {"3.5e38", false, 0},
        {"-1e39", false, 0},
        {"4,5", false, 0},
        {"", false, 0},
        {"NAN", false, 0},
        {"INF", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = TryStrToSingle(QString::fromLatin1(c.text));
        ASSERT_EQ(value.has_value(), c.converts);
        if (c.converts) {
            EXPECT_EQ(*value, c.value);
        }
    }
    EXPECT_THROW(StrToSingle(QStringLiteral("1e40")), ConvertError);
}

TEST(RecalibrationTexts, RoundToSingleGivesInfinityBeyondTheRange) {
    EXPECT_EQ(RoundToSingle(1e39), kInf);
    EXPECT_EQ(RoundToSingle(-1e39), -kInf);
    EXPECT_EQ(RoundToSingle(3.4028235e38), kMaxFloat);  // rounds down to the largest float
    EXPECT_EQ(RoundToSingle(67108865), 67108864.0f);
    EXPECT_TRUE(std::isnan(RoundToSingle(std::nan(""))));
}

// ---- The screen ----

class RecalibrationWindow
    : public test::RecalibrationControls<test::ScreenTest<RecalibrationScreen>> {
protected:
    void SetUp() override { link.settings.baudIndex = 2; }

    test::Com1LeadsNowhere nowhere;  // every open fails

    void SetCoefficients(float a1, float b1, float a2, float b2) {
        link.image.SetFloat(RecalibrationScreen::kSlope1, a1);
        link.image.SetFloat(RecalibrationScreen::kOffset1, b1);
        link.image.SetFloat(RecalibrationScreen::kSlope2, a2);
        link.image.SetFloat(RecalibrationScreen::kOffset2, b2);
    }
};

TEST_F(RecalibrationWindow, WindowHoldsTwoInputsOfTwoPointsAndTwoButtons) {
    EXPECT_EQ(form.objectName(), "Form9");
    EXPECT_EQ(form.windowTitle(), "Recalibration coefficient");
    EXPECT_EQ(Formula("Label11"), "Function: y(x) = ax+b");
    EXPECT_EQ(Formula("Label12"), "Function: y(x) = ax+b");
    form.show();
    EXPECT_EQ(Control<QLabel>("Label5")->text(), "Input I");
    EXPECT_EQ(Control<QLabel>("Label10")->text(), "Input II");
    EXPECT_EQ(Control<QLabel>("Label5")->font().pixelSize(), 21);
    const struct {
        const char* group;
        const char* title;
        const char* indicated;
        const char* expected;
    } points[] = {
        {"GroupBox1", "Point I", "Label1", "Label2"},
        {"GroupBox2", "Point II", "Label3", "Label4"},
        {"GroupBox3", "Point I", "Label6", "Label7"},
        {"GroupBox4", "Point II", "Label8", "Label9"},
    };
    const char* const edits[] = {"Edit1", "Edit2", "Edit3", "Edit4",
                                 "Edit5", "Edit6", "Edit7", "Edit8"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(points[i].group);
        auto* group = Control<QGroupBox>(points[i].group);
        EXPECT_EQ(group->title(), points[i].title);
        auto* indicated = Control<QLabel>(points[i].indicated);
        auto* expected = Control<QLabel>(points[i].expected);
        EXPECT_EQ(indicated->text(), "Indicated value");
        EXPECT_EQ(expected->text(), "Expected value");
        EXPECT_EQ(indicated->buddy(), Control<QLineEdit>(edits[2 * i]));
        EXPECT_EQ(expected->buddy(), Control<QLineEdit>(edits[2 * i + 1]));
        EXPECT_TRUE(group->isAncestorOf(indicated->buddy()));
    }
    // Input I on the left, input II on the right, the buttons side by side below.
    EXPECT_LT(Control<QGroupBox>("GroupBox1")->x(), Control<QGroupBox>("GroupBox3")->x());
    auto* readOut = Control<QPushButton>("SpeedButton1");
    auto* write = Control<QPushButton>("SpeedButton2");
    EXPECT_EQ(readOut->text(), "Read out");
    EXPECT_EQ(write->text(), "Write");
    EXPECT_EQ(readOut->y(), write->y());
    EXPECT_LT(readOut->x(), write->x());
    EXPECT_GT(readOut->y(), Control<QGroupBox>("GroupBox2")->y());
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
}

TEST_F(RecalibrationWindow, FirstShowingShowsZeroCoefficients) {
    form.show();
    EXPECT_EQ(Text("Edit1"), "4.00");
    EXPECT_EQ(Text("Edit2"), "0.00");
    EXPECT_EQ(Text("Edit3"), "20.00");
    EXPECT_EQ(Text("Edit4"), "0.00");
    EXPECT_EQ(Text("Edit5"), "4.00");
    EXPECT_EQ(Text("Edit8"), "0.00");
    EXPECT_EQ(Formula("Label11"), "y = 0.00 * x + 0.00");
    EXPECT_EQ(Formula("Label12"), "y = 0.00 * x + 0.00");
    form.close();
}

TEST_F(RecalibrationWindow, ShowsThePointsAt4And20RoundedToSinglePrecision) {
    SetCoefficients(1, -1, 16777216, 1);
    form.ShowCoefficients();
    EXPECT_EQ(Text("Edit2"), "3.00");
    EXPECT_EQ(Text("Edit4"), "19.00");
    EXPECT_EQ(Formula("Label11"), "y = 1.00 * x + -1.00");
    // 2^24 · 4 + 1 has no single-precision value: it shows as the nearest one.
    EXPECT_EQ(Text("Edit6"), "67108864.00");
    EXPECT_EQ(Text("Edit8"), "335544320.00");
    EXPECT_EQ(Formula("Label12"), "y = 16777216.00 * x + 1.00");
}

TEST_F(RecalibrationWindow, RegistersHoldingNoFiniteNumberShowAsSuch) {
    SetCoefficients(kNaN, 0, kMaxFloat, kMaxFloat);
    form.ShowCoefficients();
    EXPECT_EQ(Text("Edit1"), "4.00");
    EXPECT_EQ(Text("Edit2"), "NAN");
    EXPECT_EQ(Formula("Label11"), "y = NAN * x + 0.00");
    EXPECT_EQ(Text("Edit6"), "INF");  // beyond single precision
    EXPECT_TRUE(messages.shown.empty());

    // Such a text is no number: nothing is computed from it, so nothing non-finite is written.
    form.WriteCoefficients();
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    EXPECT_TRUE(std::isnan(link.image.Float(RecalibrationScreen::kSlope1)));
    EXPECT_FALSE(link.portOpen());
}

TEST_F(RecalibrationWindow, TwoPointsGiveSlopeAndOffsetInSinglePrecision) {
    enum Outcome { Stored, Kept, Refused };
    const struct {
        const char* x1;
        const char* y1;
        const char* x2;
        const char* y2;
        Outcome outcome;
        float a, b;  // for Stored
    } cases[] = {
        {"4", "4", "20", "20", Stored, 1, 0},
        {"4", "5", "20", "21", Stored, 1, 1},
        {"4", "3", "20", "19", Stored, 1, -1},
        {"4.00", "0.00", "20.00", "0.00", Stored, 0, 0},
        {"0", "0", "3", "1", Stored, 1.0f / 3, 0},
        {"0", "0.1", "1", "0.1", Stored, 0, 0.1f},
        {"-2.5", "10", "2.5", "-10", Stored, -4, 0},
        {"0.0009765625", "0", "0.001953125", "1e30", Stored, 1e30f * 1024, -1e30f},
        // Two points with one indicated value: no line.
        {"4", "1", "4", "2", Kept, 0, 0},
        {"4", "1", "4.0000000001", "2", Kept, 0, 0},  // equal in single precision
        // Lines steeper or further off than single precision holds.
        {"1e-30", "0", "2e-30", "3e38", Kept, 0, 0},
        {"4", "-3e38", "20", "3e38", Kept, 0, 0},  // a fits, b does not
        // Fields that are no number of single precision.
        {"4,5", "1", "20", "2", Refused, 0, 0},
        {"4", "", "20", "2", Refused, 0, 0},
        {"4", "1", "20", "1e39", Refused, 0, 0},
        {"4", "1", "twenty", "2", Refused, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x1) + "," + c.y1 + " " + c.x2 + "," + c.y2);
        SetCoefficients(7, 8, 9, 10);
        messages.shown.clear();
        TypePoints(0, c.x1, c.y1, c.x2, c.y2);
        TypePoints(1, "0", "0", "1", "2");
        const bool result = form.ComputeCoefficients();
        switch (c.outcome) {
            case Stored:
                EXPECT_TRUE(result);
                EXPECT_TRUE(messages.shown.empty());
                EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope1), c.a);
                EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset1), c.b);
                break;
            case Kept:
                EXPECT_TRUE(result);
                EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
                EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope1), 7);
                EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset1), 8);
                break;
            case Refused:
                EXPECT_FALSE(result);
                EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
                EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope1), 7);
                break;
        }
        // Input II goes on unless input I was refused.
        EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope2), c.outcome == Refused ? 9 : 2);
        EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset2), c.outcome == Refused ? 10 : 0);
    }
}

TEST_F(RecalibrationWindow, InputTwoRefusedKeepsInputOneComputed) {
    SetCoefficients(7, 8, 9, 10);
    TypePoints(0, "4", "5", "20", "21");
    TypePoints(1, "4", "x", "20", "21");
    EXPECT_FALSE(form.ComputeCoefficients());
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCoefficientError});
    EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope1), 1);
    EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset1), 1);
    EXPECT_EQ(link.image.Float(RecalibrationScreen::kSlope2), 9);
    EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset2), 10);
}

TEST_F(RecalibrationWindow, OtherPointsGiveTheLineShownAt4And20NextTime) {
    form.show();
    TypePoints(0, "10", "25", "30", "65");  // y = 2x + 5
    TypePoints(1, "0", "-1", "100", "49");  // y = 0.5x - 1
    EXPECT_TRUE(form.ComputeCoefficients());
    form.close();
    form.show();
    EXPECT_EQ(Text("Edit1"), "4.00");
    EXPECT_EQ(Text("Edit2"), "13.00");
    EXPECT_EQ(Text("Edit4"), "45.00");
    EXPECT_EQ(Text("Edit6"), "1.00");
    EXPECT_EQ(Text("Edit8"), "9.00");
    EXPECT_EQ(Formula("Label11"), "y = 2.00 * x + 5.00");
    EXPECT_EQ(Formula("Label12"), "y = 0.50 * x + -1.00");
    form.close();
}

TEST_F(RecalibrationWindow, PortThatCannotBeOpenedIsReportedAndTheComputedValuesStay) {
    form.show();
    TypePoints(0, "4", "5", "20", "21");
    QTest::mouseClick(Control<QPushButton>("SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    messages.shown.clear();
    EXPECT_EQ(link.image.Float(RecalibrationScreen::kOffset1), 1);
    EXPECT_FALSE(link.portOpen());

    Control<QLineEdit>("Edit2")->setText("123");
    QTest::mouseClick(Control<QPushButton>("SpeedButton1"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{test::PortFailure(link)});
    EXPECT_EQ(Text("Edit2"), "123");  // controls left as they are
    EXPECT_FALSE(link.portOpen());
    form.close();
}

}  // namespace
}  // namespace hb27
