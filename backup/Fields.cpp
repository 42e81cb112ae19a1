// Reading the fields of a block from its registers and checking them as their screens would;
// setting one from text is in FieldInput.cpp.

#include "backup/Fields.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "backup/FieldCodes.h"
#include "link/panel/RegisterImage.h"

namespace hb27::backup {
namespace {
// This file's words, for the translations.
struct FieldsWords {
    // The context name for this file's strings is the struct's name, so renaming it separates them
    // from their translations.
    Q_DECLARE_TR_FUNCTIONS(FieldsWords)
};
}  // namespace
namespace {

using namespace internal;
using Kind = FieldKind;
using FieldRule = FieldInfo;

// What a code list is called in a message.
QString CodeListName(CodeList list) {
    // Both speed lists share one word, as the message already names the field. The word is set
    // into "%1 is no %2 code".
    switch (list) {
        case CodeList::FrameFormat:
            return FieldsWords::tr("frame format");
        case CodeList::PanelSpeed:
        case CodeList::BusSpeed:
            return FieldsWords::tr("speed");
        case CodeList::NumberFormat:
            return FieldsWords::tr("number format");
        case CodeList::ValueType:
            return FieldsWords::tr("value type");
    }
    return {};
}

// The unit a plain number shows with.
QString Unit(Kind kind) {
    // The blank is part of the unit, so 80 shows as "80 %" and a kind without a unit gets no
    // trailing blank.
    switch (kind) {
        case Kind::PerCent:
            return QStringLiteral(" %");
        case Kind::Seconds:
            return QStringLiteral(" s");
        default:
            return {};
    }
}

std::span<const FieldRule> Rules(const BlockInfo& block) {
    return FieldsOf(block);
}

const FieldRule* FindRule(const BlockInfo& block, const QString& name) {
    return FindField(block, name.toStdString());
}

// Reads the 32 bits as a float without changing them: 0x3F800000 is 1.0, where a plain conversion
// would give 1065353216. Copying the bytes avoids the undefined behaviour of a pointer cast.
float AsFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// 705 gives "07:05". Meant for values that pass ValidTime, since others would still print as
// something like a time.
QString TimeText(std::uint32_t v) {
    return QStringLiteral("%1:%2").arg(v / 100, 2, 10, QChar('0')).arg(v % 100, 2, 10, QChar('0'));
}

// The two parts are tested apart, as a plain upper limit would let 1275 through. 2359 passes, 2360
// fails on its minutes and 2400 on its hours.
bool ValidTime(std::uint32_t v) {
    return v / 100 < 24 && v % 100 < 60;
}

// A field's registers (the date takes two).
QList<int> RegistersOfRule(const FieldRule& s) {
    // Numbers the field's registers upwards from its first. Diff goes through this list to see
    // whether a field changed.
    QList<int> regs;
    for (int r = s.reg; r < s.reg + s.RegisterCount(); ++r)
        regs << r;
    return regs;
}

// A code as its choice's text, or the bare number of a code the field does not know.
void DecodeCode(const FieldRule& s, std::uint32_t v, FieldValue& f) {
    // Starts as not valid and is cleared only by a matching choice, so the fallback below depends
    // on this line.
    f.valid = false;
    for (const CodeChoice& c : CodesOf(s.codes)) {
        if (c.code == v) {
            f.value = CodeValue(c);
            f.text = CodeText(c);
            f.valid = true;
        }
    }
    if (!f.valid) {
        // The bare number goes into the JSON value so that an unknown code is kept, while the
        // question mark in the text shows that it has no name.
        f.value = static_cast<qint64>(v);
        f.text = FieldsWords::tr("? (code %1)").arg(v);
    }
}

// The year and month × 100 + day as YYYY-MM-DD, marked when it is no date.
void DecodeDate(std::uint32_t year, std::uint32_t md, FieldValue& f) {
    // 315 splits into month 3 and day 15. The parts are handed to QDate unchecked because it
    // judges them itself, leap years included.
    const QDate date(static_cast<int>(year), static_cast<int>(md / 100),
                     static_cast<int>(md % 100));
    f.valid = date.isValid();
    const QString text = QStringLiteral("%1-%2-%3")
                             .arg(year, 4, 10, QChar('0'))
                             .arg(md / 100, 2, 10, QChar('0'))
                             .arg(md % 100, 2, 10, QChar('0'));
    // The value stays without the mark even when it is no date: 2024 and 1399 give "2024-13-99" as
    // value and "2024-13-99 (no date)" as text.
    f.value = text;
    f.text = f.valid ? text : text + FieldsWords::tr(" (no date)");
}

// Fills one field three ways: `value` for the JSON file, `text` for people and `valid` for whether
// the register makes sense. A value that fits no rule is still shown, and a missing register is
// decoded as 0.
FieldValue Decode(const FieldRule& s, const Registers& regs) {
    FieldValue f;
    f.name = QString::fromStdString(s.name);
    f.registers = RegistersOfRule(s);
    const std::uint32_t v = Get(regs, s.reg);
    switch (s.kind) {
        case Kind::Number:
        case Kind::PerCent:
        case Kind::Seconds:
            f.value = static_cast<qint64>(v);
            f.text = QString::number(v) + Unit(s.kind);
            // The casts make the comparison unsigned and need limits of zero or more, since -1
            // would turn into 4294967295.
            f.valid =
                v >= static_cast<std::uint32_t>(s.min) && v <= static_cast<std::uint32_t>(s.max);
            break;
        case Kind::Code:
            DecodeCode(s, v, f);
            break;
        case Kind::Time:
            f.valid = ValidTime(v);
            // A register that is no time is given as a number, so its JSON type changes with it:
            // 705 is the string "07:05", 2460 the number 2460.
            f.value = f.valid ? QJsonValue(TimeText(v)) : QJsonValue(static_cast<qint64>(v));
            f.text = f.valid ? TimeText(v) : QStringLiteral("? (%1)").arg(v);
            break;
        case Kind::Date:
            DecodeDate(v, Get(regs, s.reg + 1), f);
            break;
        case Kind::OnOff:
            f.valid = v <= 1;
            // Only 0 and 1 become a JSON boolean. Anything else keeps its number, so that 2 is not
            // passed off as "on".
            f.value = f.valid ? QJsonValue(v == 1) : QJsonValue(static_cast<qint64>(v));
            f.text = v == 0 ? "off" : v == 1 ? "on" : QStringLiteral("? (%1)").arg(v);
            break;
        case Kind::Flag: {
            // Moves the field's bit to the lowest place and drops the others: bit 3 of 13 is 13 >>
            // 3 = 1, so it is set. Both states are legitimate, so `valid` is left as it was
            // created.
            const bool set = (v >> s.bit) & 1;
            f.value = set;
            f.text = set ? "set" : "clear";
            break;
        }
        case Kind::Float: {
            const float x = AsFloat(v);
            f.valid = std::isfinite(x);
            f.text = FloatText(x);
            // The number is taken from the short text and not from the float, so the file says 0.1
            // and not 0.10000000149011612. JSON has no number for nan or infinity, so these go in
            // as strings.
            f.value = f.valid ? QJsonValue(f.text.toDouble()) : QJsonValue(f.text);
            break;
        }
        case Kind::Hundreds:
            f.valid =
                v >= static_cast<std::uint32_t>(s.min) && v <= static_cast<std::uint32_t>(s.max);
            // The limits above are in the register's hundreds, but the value and text are in
            // milliseconds: 4 is given as 400.
            f.value = static_cast<qint64>(v) * 100;
            f.text = FieldsWords::tr("%1 ms").arg(static_cast<qint64>(v) * 100);
            break;
        case Kind::Position:
            f.valid = v <= static_cast<std::uint32_t>(s.max);
            // Shifted to the register number people use, the reverse of what Set stores. An
            // invalid one shows its raw position in the text instead.
            f.value = static_cast<qint64>(v) + ShownRegisters.first;
            f.text = f.valid ? QString::number(v + ShownRegisters.first)
                             : FieldsWords::tr("? (position %1)").arg(v);
            break;
        case Kind::Word:
            // Shown unsigned, so a -1 typed into such a field reads back as 65535.
            f.value = static_cast<qint64>(v);
            f.text = QString::number(v);
            break;
    }
    return f;
}

// Why the field's registers hold something its screen would not send; empty when fine.
QString Reason(const FieldRule& s, const Registers& regs) {
    // Applies the same tests as `valid` in Decode, but answers with a sentence. A change to a
    // kind's range has to be made in both, or a field shown as valid could be refused for a
    // restore.
    const std::uint32_t v = Get(regs, s.reg);
    switch (s.kind) {
        case Kind::Number:
        case Kind::PerCent:
        case Kind::Seconds:
            if (v < static_cast<std::uint32_t>(s.min) || v > static_cast<std::uint32_t>(s.max))
                return FieldsWords::tr("%1 is outside %2..%3").arg(v).arg(s.min).arg(s.max);
            return {};
        case Kind::Code:
            for (const CodeChoice& c : CodesOf(s.codes))
                if (c.code == v) return {};
            return FieldsWords::tr("%1 is no %2 code").arg(v).arg(CodeListName(s.codes));
        case Kind::Time:
            return ValidTime(v)
                       ? QString()
                       : FieldsWords::tr("%1 is no time of day (hour × 100 + minute)").arg(v);
        case Kind::Date: {
            const std::uint32_t md = Get(regs, s.reg + 1);
            if (!QDate(static_cast<int>(v), static_cast<int>(md / 100), static_cast<int>(md % 100))
                     .isValid())
                return FieldsWords::tr("%1 and %2 make no date").arg(v).arg(md);
            return {};
        }
        case Kind::OnOff:
            return v <= 1 ? QString() : FieldsWords::tr("%1 is neither 0 (off) nor 1 (on)").arg(v);
        case Kind::Float:
            return std::isfinite(AsFloat(v))
                       ? QString()
                       : FieldsWords::tr("%1 is not a finite number").arg(FloatText(AsFloat(v)));
        case Kind::Hundreds:
            // The message gives the range in both units: limits of 3 and 5 read "3..5 (300..599
            // ms)", the same span that typing the field accepts.
            return v >= static_cast<std::uint32_t>(s.min) && v <= static_cast<std::uint32_t>(s.max)
                       ? QString()
                       : FieldsWords::tr("%1 is outside %2..%3 (%4..%5 ms)")
                             .arg(v)
                             .arg(s.min)
                             .arg(s.max)
                             .arg(s.min * 100)
                             .arg(s.max * 100 + 99);
        case Kind::Position:
            return v <= static_cast<std::uint32_t>(s.max)
                       ? QString()
                       : FieldsWords::tr("%1 is outside 0..%2 (registers %3..%4)")
                             .arg(v)
                             .arg(s.max)
                             .arg(ShownRegisters.first)
                             .arg(ShownRegisters.first + s.max);
        // These have no range to break; the width of a 16-bit register has been tested by
        // CheckBlock before it asks here.
        case Kind::Flag:
        case Kind::Word:
            return {};
    }
    return {};
}

}  // namespace

// Joins the parts that are there with ": ". A problem of the file as a whole has no block and
// starts with "file: ", and one without a place goes straight from block to reason.
QString Problem::Text() const {
    QString t = block;
    if (!where.isEmpty()) t += (t.isEmpty() ? "" : ": ") + where;
    return t + (t.isEmpty() ? "" : ": ") + reason;
}

QList<StatusFlag> StatusFlags() {
    QList<StatusFlag> flags;
    // Only the pointer of the name is passed on, not its length, so each name in the table must
    // end in a zero byte, as string literals do.
    for (const StatusFlagInfo& f : PanelStatusFlags)
        flags.push_back({f.name.data(), f.reg, f.bit, f.clearable});
    return flags;
}

// Gives one value per field in the order of the block's rules, whatever the registers hold or
// lack. Diff pairs two such lists by index and relies on this.
QList<FieldValue> DecodeBlock(const BlockInfo& block, const Registers& regs) {
    QList<FieldValue> out;
    for (const FieldRule& s : Rules(block))
        out.push_back(Decode(s, regs));
    return out;
}

QStringList FieldNames(const BlockInfo& block) {
    QStringList names;
    for (const FieldRule& s : Rules(block))
        names << QString::fromStdString(s.name);
    return names;
}

bool FieldWritten(const BlockInfo& block, const QString& field) {
    const FieldRule* s = FindRule(block, field);
    // False for an unknown name as well. A field of two registers is judged by its first.
    return s && block.Writes(s->reg);
}

QList<Problem> CheckBlock(const BlockInfo& block, const Registers& regs) {
    QList<Problem> problems;
    const QString name = QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size()));
    // First pass: each register the block reads must be there and fit its width. A wide range is
    // not tested, since 32 bits are all the type can hold.
    for (const RegisterRange& range : block.read) {
        for (int r = range.first; r < range.first + range.count; ++r) {
            const auto it = regs.find(r);
            if (it == regs.end()) {
                problems.push_back(
                    {name, FieldsWords::tr("register %1").arg(r), FieldsWords::tr("missing")});
            } else if (!range.Wide() && it->second > 0xFFFF) {
                problems.push_back({name, FieldsWords::tr("register %1").arg(r),
                                    FieldsWords::tr("%1 does not fit 16 bits").arg(it->second)});
            }
        }
    }
    // The rules below read a missing register as 0, so going on would report ranges for values
    // nobody gave.
    if (!problems.isEmpty()) return problems;

    // Ranges only where a value reaches the panel; an unpolled slave record (address 0) is not
    // looked at beyond its address, since the panel does not use it.
    for (const FieldRule& s : Rules(block)) {
        if (!block.Writes(s.reg)) continue;
        if (block.name == "slaves" && !s.name.ends_with(".address")) {
            const int first = block.read.front().first;
            // Integer division finds the record and the multiplication its first register, which
            // holds the address. If records had 4 registers from 200 on, register 209 would be in
            // record (209 - 200) / 4 = 2, with its address in 208.
            const int record = (s.reg - first) / kPanelSlaveRecordRegisters;
            if (Get(regs, first + kPanelSlaveRecordRegisters * record) == 0) continue;
        }
        const QString reason = Reason(s, regs);
        if (!reason.isEmpty()) {
            problems.push_back(
                {name,
                 FieldsWords::tr("register %1 (%2)").arg(s.reg).arg(QString::fromStdString(s.name)),
                 reason});
        }
    }
    return problems;
}

bool SameFieldValue(const FieldValue& decoded, const QJsonValue& given) {
    // Settles strings and booleans, where the JSON types must match too: a field decoded as true
    // is not the same as 1 or "on".
    if (decoded.value == given) return true;
    // Floats: any text of the same single-precision value says the same.
    if (decoded.value.isDouble() && given.isDouble()) {
        return static_cast<float>(decoded.value.toDouble()) == static_cast<float>(given.toDouble());
    }
    return false;
}

Registers RegistersOf(const BlockInfo& block, const RegisterImage& image) {
    Registers regs;
    // Collects exactly the registers that CheckBlock looks for, so a set made here has none
    // missing.
    for (const RegisterRange& range : block.read)
        for (int r = range.first; r < range.first + range.count; ++r)
            regs[r] = image[r];
    return regs;
}

void StoreRegisters(const Registers& regs, RegisterImage& image) {
    // A register for which the image has no cell is passed over without a word, and cells not
    // named in `regs` keep their values.
    for (const auto& [reg, value] : regs)
        if (std::uint32_t* cell = image.Cell(reg)) *cell = value;
}

QString FloatText(float value) {
    // Has to come before the loop, because nan is unequal even to itself and no text would match
    // it.
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Looks for the fewest digits that read back as the same float. 0.1 is done with one digit;
    // 1500 fails with "2e+03" and passes with two as "1.5e+03". Nine digits are enough for any
    // finite float.
    for (int precision = 1; precision <= 9; ++precision) {
        const QString t = QString::number(static_cast<double>(value), 'g', precision);
        if (static_cast<float>(t.toDouble()) != value) continue;
        // Plain digits where people write them so: 80, not 8e+01.
        const double magnitude = std::fabs(static_cast<double>(value));
        // Below 1e-4 and from 1e15 on the exponent is kept, as plain digits would be a long row of
        // zeros.
        if (t.contains('e') && magnitude >= 1e-4 && magnitude < 1e15) {
            const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
            // Prints the short text's number and not the float, which could bring back digits just
            // dropped: 1e14 is held as 100000000376832. For "1.5e+03" the decimals are max(0, 2 -
            // 1 - 3) = 0, giving "1500".
            return QString::number(t.toDouble(), 'f', std::max(0, precision - 1 - exponent));
        }
        return t;
    }
    return QString::number(static_cast<double>(value), 'g', 9);
}

}  // namespace hb27::backup
