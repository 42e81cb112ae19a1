/*
 * Converts numbers, times and dates from text and back with fixed rules. Each parser first matches
 * the trimmed text against a pattern and then checks the value, so wrong form and impossible value
 * end the same way. For numbers the Try functions do the work and return nothing on failure, while
 * StrToInt and StrToFloat turn that into a ConvertError.
 */
#include "Texts.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace hb27 {
namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

// Only builds the exception; the caller throws it. The text is quoted as it was typed, blanks
// included.
ConvertError NotValid(const QString& text, const char* what) {
    return ConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what))
                            .toStdString());
}

}  // namespace

std::optional<int> TryStrToInt(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const int value = t.toInt(&ok);
    // The pattern does not limit the length: "2147483648" matches but is one too large for an int,
    // and toInt reports it here.
    if (!ok) return std::nullopt;
    return value;
}

int StrToInt(const QString& text) {
    if (auto v = TryStrToInt(text)) return *v;
    throw NotValid(text, "integer value");
}

std::optional<double> TryStrToFloat(const QString& text) {
    // Digits are needed on at least one side of the point: "5.", ".5" and "1e3" pass, "." does
    // not. The pattern also keeps out "inf" and "nan", which from_chars would accept.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const std::string t = Trimmed(text);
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
    throw NotValid(text, "floating point value");
}

QString FloatToStr(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Catches negative zero too, which would otherwise come out as "-0".
    if (value == 0) return QStringLiteral("0");

    // Round to 15 significant digits: d.dddddddddddddde±x.
    char buf[64];
    // One digit before the point and 14 after it make the 15. The longest result has 22
    // characters, so buf always suffices.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    const auto e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    // The exponent is the one after rounding: 999999999999999.9 becomes 1.00000000000000e+15 and
    // is written "1E15".
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            // 0.0025 has digits "25" and exponent -3: two zeros follow the point.
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            // 1500 has digits "15" and exponent 3, so two zeros are added.
            out = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
        } else {
            // 1234.5 has digits "12345" and exponent 3: the point goes after the fourth digit.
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
        // Seconds may be left out: "7:05" is 07:05:00.
        const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (QTime::isValid(h, min, sec)) return QTime(h, min, sec);
    }
    throw NotValid(text, "time");
}

QDate StrToDate(const QString& text, int currentYear) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const auto m = pattern.match(text.trimmed());
    if (m.hasMatch()) {
        int year = m.captured(1).toInt();
        const int month = m.captured(2).toInt(), day = m.captured(3).toInt();
        // With currentYear 2024 the window starts at 1974 and its century is 1900: 80 gives 1980,
        // while 30 gives 1930, which lies before the window and becomes 2030. The number of digits
        // typed decides, so "005" is the year 5.
        if (m.captured(1).size() <= 2) {
            const int windowStart = currentYear - 50;
            year += windowStart - windowStart % 100;
            if (year < windowStart) year += 100;
        }
        if (year >= 1 && QDate::isValid(year, month, day)) return QDate(year, month, day);
    }
    throw NotValid(text, "date");
}

// An invalid date gives an empty text.
QString DateToStr(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace hb27
