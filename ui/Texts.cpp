/*
 * Converts numbers, dates and times between typed or displayed text and C++ values. Input is
 * trimmed, matched against a strict pattern and only then parsed and range-checked; the Try
 * functions return nullopt on failure, while the throwing forms raise a ConvertError that quotes
 * the text. Single precision builds on the double parser, and panel times build on the time
 * parser. Output takes its digits from std::to_chars, and the code places the point or exponent
 * itself where it needs its own layout. No state is kept between calls beyond the compiled
 * patterns.
 */
#include "ui/Texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace hb27 {
namespace {

// This file's words, for the translations.
struct TextsWords {
    // The class name is the translation context, so it must stay equal to the "TextsWords" given
    // to QT_TRANSLATE_NOOP below, or the messages are no longer found.
    Q_DECLARE_TR_FUNCTIONS(TextsWords)
};

std::string Trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

// `message` says what `text` is not ("'%1' no es ..."), among the texts marked below.
ConvertError NotValid(const QString& text, const char* message) {
    // tr() gets a variable here, which the extraction tool cannot read; that is why callers mark
    // their literals with QT_TRANSLATE_NOOP.
    return ConvertError(TextsWords::tr(message).arg(text).toStdString());
}

}  // namespace

std::optional<int> TryStrToInt(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    // The pattern does not limit the length, so 2147483648 gets this far and is refused here
    // because it does not fit an int.
    if (!ok) return std::nullopt;
    return value;
}

int StrToInt(const QString& text) {
    if (auto v = TryStrToInt(text)) return *v;
    throw NotValid(text, QT_TRANSLATE_NOOP("TextsWords", "'%1' no es un número entero válido"));
}

std::optional<double> TryStrToFloat(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const std::string t = Trimmed(text);
    // The match also guarantees that t is not empty before its first character is read, and it
    // keeps out "inf" and "nan", which from_chars would accept.
    if (!pattern.match(QString::fromStdString(t)).hasMatch()) return std::nullopt;
    // from_chars takes no leading '+' and ignores the locale.
    const char* first = t.data();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double StrToFloat(const QString& text) {
    if (auto v = TryStrToFloat(text)) return *v;
    throw NotValid(text, QT_TRANSLATE_NOOP("TextsWords", "'%1' no es un número decimal válido"));
}

QString FloatToStr(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal to 0 as well, so it is written without a sign.
    if (value == 0) return QStringLiteral("0");

    // Round to 15 significant digits: d.dddddddddddddde±x.
    char buf[64];
    // Rounding comes first, so the choice of notation below uses the rounded exponent:
    // 999999999999999.9 becomes 1.00000000000000e+15 and is written 1E15.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const auto e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    // Joins the digit before the point to those between the point and the 'e':
    // "1.50000000000000e+20" gives 15 followed by zeros, which are then dropped.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            // 0.00025 has digits "25" and exponent -4, so three zeros go between the point and the
            // digits.
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            // A whole number gets back the zeros dropped above: 1200 has digits "12" and exponent
            // 3, so two are added.
            out = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
        } else {
            out = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                  digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    }
    return QString::fromStdString((negative ? "-" : "") + out);
}

QTime StrToTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    const auto m = pattern.match(text.trimmed());
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
        // Seconds may be left out and then count as 0.
        const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (QTime::isValid(h, min, sec)) return QTime(h, min, sec);
    }
    throw NotValid(text, QT_TRANSLATE_NOOP("TextsWords", "'%1' no es una hora válida"));
}

QDate StrToDate(const QString& text, int currentYear) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const auto m = pattern.match(text.trimmed());
    if (m.hasMatch()) {
        int year = m.captured(1).toInt();
        const int month = m.captured(2).toInt(), day = m.captured(3).toInt();
        // The number of digits typed decides, not the value: "0024" stays the year 24.
        if (m.captured(1).size() <= 2) {
            const int windowStart = currentYear - 50;
            // With currentYear 2024 the window starts at 1974, so 1900 is added first: 74 gives
            // 1974, while 73 gives 1973, which lies before the window and moves to 2073.
            year += windowStart - windowStart % 100;
            if (year < windowStart) year += 100;
        }
        if (year >= 1 && QDate::isValid(year, month, day)) return QDate(year, month, day);
    }
    throw NotValid(text, QT_TRANSLATE_NOOP("TextsWords", "'%1' no es una fecha válida"));
}

QString DateToStr(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Call it only for NaN or an infinity; a finite value would also come out as INF or -INF.
QString NonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// Two decimals exactly as printf's "%.2f" gives them, whatever the C locale says.
std::string Fixed2(double value) {
    // The largest double has 309 digits before the point, so sign, point and two decimals still
    // fit.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

}  // namespace

QString FloatToFixed2(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    constexpr int kPrecision = 10;
    const double magnitude = std::fabs(value);

    // Rounded to ten significant digits: d.ddddddddde±x.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 kPrecision - 1);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // ten digits

    std::string out;
    // The exponent is the one after rounding. 12345678901 has exponent 10 and is written
    // 1.23456789E10.
    if (magnitude != 0 && exponent >= kPrecision) {
        std::string mantissa = digits;
        while (mantissa.size() > 1 && mantissa.back() == '0')
            mantissa.pop_back();
        out = mantissa.substr(0, 1);
        if (mantissa.size() > 1) out += "." + mantissa.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (magnitude != 0 && exponent + 1 + 2 > kPrecision) {
        // Nine or ten digits before the point: the ten significant digits end before the second
        // decimal, which is filled with zeros.
        const auto whole = static_cast<std::size_t>(exponent + 1);
        // 123456789.16 rounds to the digits 1234567892; nine go before the point and the remaining
        // "2" is padded, giving 123456789.20.
        std::string fraction = digits.substr(whole) + "00";
        out = digits.substr(0, whole) + "." + fraction.substr(0, 2);
    } else {
        // Formats the original magnitude rather than the ten digits, so the value is rounded only
        // once.
        out = Fixed2(magnitude);
    }
    // Tests the finished text, because a value such as -0.004 becomes zero only through rounding.
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    return QString::fromStdString((value < 0 && !zero ? "-" : "") + out);
}

QString LineFormulaText(double a, double b) {
    const auto part = [](double v) {
        // Unlike FloatToFixed2, this keeps the minus sign on a value that rounds to zero: -0.001
        // gives -0.00.
        return std::isfinite(v) ? QString::fromStdString(Fixed2(v)) : NonFinite(v);
    };
    return QStringLiteral("y = %1 * x + %2").arg(part(a), part(b));
}

float RoundToSingle(double value) {
    // Below this bound a value rounds to a finite float (the largest float plus half its step).
    constexpr double kBound = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // The bound itself counts as too large, since a tie at that point rounds to infinity. Testing
    // before the cast matters because converting an out-of-range double to float is undefined.
    if (value >= kBound) return std::numeric_limits<float>::infinity();
    if (value <= -kBound) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::optional<float> TryStrToSingle(const QString& text) {
    const auto value = TryStrToFloat(text);
    if (!value) return std::nullopt;
    const float single = RoundToSingle(*value);
    // 1e39 is a valid double but becomes infinite as a float, so it is refused; a tiny value such
    // as 1e-60 is accepted and becomes 0.
    if (!std::isfinite(single)) return std::nullopt;
    return single;
}

float StrToSingle(const QString& text) {
    if (auto v = TryStrToSingle(text)) return *v;
    throw NotValid(
        text, QT_TRANSLATE_NOOP("TextsWords", "'%1' no es un número de precisión simple válido"));
}

QTime PanelTime(std::uint32_t hourMinute) {
    // 1430 becomes "14:30:00" and 5 becomes "0:5:00", which the parser takes without leading
    // zeros. 1275 gives minute 75 and throws, with the built text in the message.
    return StrToTime(QStringLiteral("%1:%2:00").arg(hourMinute / 100).arg(hourMinute % 100));
}

std::uint32_t PanelTimeCell(const QTime& time) {
    // Needs a valid time: an invalid QTime reports -1 for hour and minute, which would wrap to a
    // huge unsigned number.
    return static_cast<std::uint32_t>(time.hour() * 100 + time.minute());
}

}  // namespace hb27
