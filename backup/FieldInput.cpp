// Setting a field from text as a person types it: whole numbers, codes by their text, times of
// day, dates, on and off, single-precision floats, time-outs in milliseconds and register
// positions, each checked against the field's range before anything changes.

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <optional>

#include "backup/FieldCodes.h"
#include "backup/Fields.h"

namespace hb27::backup {
namespace {

// This file's words, for the translations.
struct FieldInputWords {
    // Gives the free functions below a tr() with a context of its own; the struct's name is that
    // context, so it ties the strings to their translations.
    Q_DECLARE_TR_FUNCTIONS(FieldInputWords)
};

using namespace internal;
using Kind = FieldKind;
using FieldRule = FieldInfo;

// Gives nullopt for empty text, decimals and exponents. Twelve digits at most fit a long long with
// room to spare, so the conversion cannot overflow. The range is left to the caller, which knows
// the field.
std::optional<long long> WholeNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,12}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

// A number with "." as decimal point and an optional exponent, that fits single precision.
std::optional<float> SingleNumber(const QString& text, QString& error) {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) {
        error = FieldInputWords::tr("'%1' is no number (use a point for decimals)").arg(text);
        return std::nullopt;
    }
    const double d = t.toDouble();
    const float f = static_cast<float>(d);
    // Text can be fine as a double and still too large for a float: 1e39 becomes infinite only in
    // the second conversion.
    if (!std::isfinite(d) || !std::isfinite(f)) {
        error = FieldInputWords::tr("%1 is beyond single precision (about ±3.4E38)").arg(t);
        return std::nullopt;
    }
    return f;
}

// HH:MM as hour × 100 + minute.
QString SetTime(const FieldRule& s, const QString& text, Registers& regs) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const auto m = re.match(text.trimmed());
    // 99 stands for "no match" and lies outside both ranges, so the test below refuses malformed
    // text and bad times together. "7:05" gives 7 and 5 and is stored as 705; "24:00" is refused.
    const int h = m.hasMatch() ? m.captured(1).toInt() : 99;
    const int min = m.hasMatch() ? m.captured(2).toInt() : 99;
    if (h > 23 || min > 59) return FieldInputWords::tr("'%1' is no time of day HH:MM").arg(text);
    regs[s.reg] = static_cast<std::uint32_t>(h * 100 + min);
    return {};
}

// YYYY-MM-DD as the year, then month × 100 + day.
QString SetDate(const FieldRule& s, const QString& text, Registers& regs) {
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    // The year must fit a 16-bit register.
    if (!d.isValid() || d.year() < 0 || d.year() > 65535)
        return FieldInputWords::tr("'%1' is no date YYYY-MM-DD").arg(text);
    // 2024-03-15 is stored as 2024 and, in the register after it, 3 × 100 + 15 = 315.
    regs[s.reg] = static_cast<std::uint32_t>(d.year());
    regs[s.reg + 1] = static_cast<std::uint32_t>(d.month() * 100 + d.day());
    return {};
}

// A switch (the whole register 1 or 0) or a flag (its bit), from on/off and their likes.
QString SetOnOff(const FieldRule& s, const QString& text, Registers& regs) {
    bool on;
    const QString l = text.trimmed().toLower();
    if (l == "on" || l == "1" || l == "true" || l == "yes" || l == "set") {
        on = true;
    } else if (l == "off" || l == "0" || l == "false" || l == "no" || l == "clear") {
        on = false;
    } else {
        return FieldInputWords::tr("'%1' is neither on nor off").arg(text);
    }
    if (s.kind == Kind::OnOff) {
        regs[s.reg] = on ? 1 : 0;
    } else {
        // A flag shares its register, so only its own bit may change. With bit 3 the mask is 8:
        // setting it turns 5 into 13, clearing it turns 13 back into 5. A missing register starts
        // from 0.
        const std::uint32_t mask = 1u << s.bit;
        regs[s.reg] = on ? (Get(regs, s.reg) | mask) : (Get(regs, s.reg) & ~mask);
    }
    return {};
}

// Returns an empty string when the value was stored, otherwise the reason. Each case tests before
// it writes, and messages quote the text as it was typed, blanks included.
QString Set(const FieldRule& s, const QString& text, Registers& regs) {
    const QString t = text.trimmed();
    QString error;
    switch (s.kind) {
        case Kind::Number:
        case Kind::PerCent:
        case Kind::Seconds: {
            const auto n = WholeNumber(t);
            if (!n || *n < s.min || *n > s.max)
                return FieldInputWords::tr("'%1' is not a whole number within %2..%3")
                    .arg(text)
                    .arg(s.min)
                    .arg(s.max);
            regs[s.reg] = static_cast<std::uint32_t>(*n);
            return {};
        }
        case Kind::Code: {
            for (const CodeChoice& c : CodesOf(s.codes)) {
                // Compared with the text that decoding shows, so what was read can be typed back,
                // and "8N2" finds "8n2". The register gets the choice's code, not the number or
                // text typed.
                if (CodeText(c).compare(t, Qt::CaseInsensitive) == 0) {
                    regs[s.reg] = c.code;
                    return {};
                }
            }
            return FieldInputWords::tr("'%1' is not one of %2").arg(text, ChoiceList(s));
        }
        case Kind::Time:
            return SetTime(s, text, regs);
        case Kind::Date:
            return SetDate(s, text, regs);
        case Kind::OnOff:
        case Kind::Flag:
            return SetOnOff(s, text, regs);
        case Kind::Float: {
            const auto f = SingleNumber(t, error);
            if (!f) return error;
            // Stores the bit pattern of the float, not its rounded value; AsFloat in Fields.cpp is
            // the reverse.
            regs[s.reg] = std::bit_cast<std::uint32_t>(*f);
            return {};
        }
        case Kind::Hundreds: {
            const auto n = WholeNumber(t);
            // Typed in milliseconds, stored in hundreds, rounded down. With a range of 3..5 the
            // text may be 300..599: 450 is stored as 4, and 599 as 5, which is why 99 is added to
            // the upper limit.
            if (!n || *n < s.min * 100 || *n > s.max * 100 + 99)
                return FieldInputWords::tr("'%1' is not a time-out of %2..%3 ms")
                    .arg(text)
                    .arg(s.min * 100)
                    .arg(s.max * 100 + 99);
            regs[s.reg] = static_cast<std::uint32_t>(*n / 100);
            return {};
        }
        case Kind::Position: {
            const int first = ShownRegisters.first;
            const auto n = WholeNumber(t);
            // People type the register's number, while the field holds its distance from the first
            // one shown. If that first were 100, then 104 would be stored as 4.
            if (!n || *n < first || *n > first + s.max)
                return FieldInputWords::tr("'%1' is not a register of %2..%3")
                    .arg(text)
                    .arg(first)
                    .arg(first + s.max);
            regs[s.reg] = static_cast<std::uint32_t>(*n - first);
            return {};
        }
        case Kind::Word: {
            const auto n = WholeNumber(t);
            if (!n || *n < -32768 || *n > 65535)
                return FieldInputWords::tr("'%1' is not a whole number within -32768..65535")
                    .arg(text);
            // Negative numbers are kept as 16-bit two's complement: -1 becomes 65535 and -32768
            // becomes 32768. Without the mask the upper 16 bits would be set as well.
            regs[s.reg] = static_cast<std::uint32_t>(*n) & 0xFFFF;
            return {};
        }
    }
    // A new kind needs a case of its own above: the empty string returned here means success to
    // SetField, though nothing was stored.
    return {};
}

}  // namespace

QString SetField(const BlockInfo& block, const QString& field, const QString& text,
                 Registers& regs) {
    const FieldRule* s = FindField(block, field.toStdString());
    if (!s) {
        return FieldInputWords::tr("no field '%1' in %2 (fields: %3)")
            .arg(field, QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size())),
                 FieldNames(block).join(", "));
    }
    // The change is made on a copy that replaces the caller's registers only on success, so a
    // refused text leaves them exactly as they were.
    Registers copy = regs;
    const QString error = Set(*s, text, copy);
    if (error.isEmpty()) regs = std::move(copy);
    return error;
}

}  // namespace hb27::backup
