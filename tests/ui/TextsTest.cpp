// Conversions between numbers, dates and text, independent of the user's locale.

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "ui/Texts.h"

using namespace hb27;

// An empty optional marks a text that must not convert: TryStrToInt then returns nothing and
// StrToInt throws. Spaces around the number are accepted (" 12 " gives 12) but not between sign
// and digits ("- 1"). The last row is all digits but too large for an int, so it must be refused
// rather than wrapped or cut.
TEST(StrToInt, AcceptsSignedDecimalOnly) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},    {"247", 247}, {"-1", -1},          {"+5", 5},   {" 12 ", 12},
        {"", {}},    {"abc", {}},  {"1.5", {}},         {"1e3", {}}, {"0x10", {}},
        {"12a", {}}, {"- 1", {}},  {"99999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text)), c.value);
        if (!c.value) {
            EXPECT_THROW(StrToInt(QString::fromLatin1(c.text)), ConvertError);
        }
    }
}

// German writes the decimal sign as a comma, so a conversion that followed the default locale
// would take "1,5" and stumble over "12.3". The results must also be finite: the words "inf" and
// "nan" are refused, and so is "1e999", which is beyond the range of a double.
TEST(StrToFloat, PointAndExponentWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.3", 12.3}, {"1e3", 1000.0}, {"-2.5E-2", -0.025}, {".5", 0.5},
        {"7.", 7.0},    {"+4", 4.0},     {"1,5", {}},         {"", {}},
        {"abc", {}},    {"inf", {}},     {"nan", {}},         {"1e999", {}},
        {"1e", {}},     {"--1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_THROW(StrToFloat(QStringLiteral("1,5")), ConvertError);
    // The default locale is shared by the whole process, so it is set to C again for the tests
    // that run after this one.
    QLocale::setDefault(QLocale::c());
}

// Trailing zeros are dropped, and the exponent has neither a plus sign nor padding. Plain notation
// reaches down to 0.0001, and 0.00009 becomes "9E-5". At the upper end 123456789012345 has 15
// digits and stays plain, while 1234567890123456 has 16, so it is rounded and written as
// "1.23456789012346E15". A float widened to double shows its own rounding: 12.3f gives
// "12.3000001907349".
TEST(FloatToStr, FifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {12.3, "12.3"},
        {static_cast<double>(12.3f), "12.3000001907349"},
        {25.75, "25.75"},
        {100.5, "100.5"},
        {-3.0, "-3"},
        {0.00012, "0.00012"},
        {0.0001, "0.0001"},
        {0.00009, "9E-5"},
        {1.5e20, "1.5E20"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1000.0, "1000"},
        {static_cast<double>(std::numeric_limits<float>::max()), "3.40282346638529E38"},
        {-1.0e-10, "-1E-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value).toStdString(), c.text);
    }
}

// Hours and minutes may have one digit, so "9:5:00" is 09:05. The first values out of range, hour
// 24 and minute 60, throw instead of rolling over. In rows that are not valid, h and m are unused.
TEST(StrToTime, HoursAndMinutesInRange) {
    const struct {
        const char* text;
        bool valid;
        int h, m;
    } cases[] = {
        {"9:5:00", true, 9, 5},   {"0:0:00", true, 0, 0},   {"23:59:00", true, 23, 59},
        {"6:30:00", true, 6, 30}, {"24:0:00", false, 0, 0}, {"12:60:00", false, 0, 0},
        {"", false, 0, 0},        {"9.5.00", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.valid) {
            EXPECT_EQ(StrToTime(QString::fromLatin1(c.text)), QTime(c.h, c.m, 0));
        } else {
            EXPECT_THROW(StrToTime(QString::fromLatin1(c.text)), ConvertError);
        }
    }
}

// A two-digit year falls in the hundred years from currentYear - 50 to currentYear + 49. For 2025
// that is 1975 to 2074, so 74 gives 2074 and 75 gives 1975. For 2060 the window starts at 2010, so
// 10 gives 2010; for 2061 it starts at 2011, so 10 moves on to 2110. The current year is an
// argument, which keeps the rows independent of the clock.
TEST(StrToDate, YearMonthDayWithTwoDigitYearWindow) {
    const struct {
        const char* text;
        int currentYear;
        QDate date;  // null: does not convert
    } cases[] = {
        {"2010-5-3", 2026, QDate(2010, 5, 3)},
        {"2010-12-31", 2026, QDate(2010, 12, 31)},
        {"10-5-3", 2026, QDate(2010, 5, 3)},
        {"10-5-3", 1961, QDate(2010, 5, 3)},
        {"10-5-3", 2060, QDate(2010, 5, 3)},
        {"10-5-3", 2061, QDate(2110, 5, 3)},
        {"0-1-1", 2025, QDate(2000, 1, 1)},
        {"74-1-1", 2025, QDate(2074, 1, 1)},
        {"75-1-1", 2025, QDate(1975, 1, 1)},
        {"99-1-1", 2025, QDate(1999, 1, 1)},
        {"2024-2-29", 2026, QDate(2024, 2, 29)},
        {"2023-2-29", 2026, QDate()},
        {"2010-13-0", 2026, QDate()},
        {"2010-0-0", 2026, QDate()},
        {"0-0-0", 2026, QDate()},
        {"2010/5/3", 2026, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.currentYear));
        if (c.date.isValid()) {
            EXPECT_EQ(StrToDate(QString::fromLatin1(c.text), c.currentYear), c.date);
        } else {
            EXPECT_THROW(StrToDate(QString::fromLatin1(c.text), c.currentYear), ConvertError);
        }
    }
    // Writing pads month and day to two digits, though reading accepts them without padding.
    EXPECT_EQ(DateToStr(QDate(2010, 5, 3)), QStringLiteral("2010-05-03"));
}
