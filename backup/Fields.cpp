#include "Fields.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "RegisterImage.h"

namespace hb27::backup {
namespace {

enum class Kind {
    Int,           // a plain number within min..max
    Choice,        // one of `choices`, the register holding its code
    Time,          // hour × 100 + minute
    Date,          // year in reg, month × 100 + day in reg + 1
    OnOff,         // 0 or 1
    Flag,          // one bit of a status register
    Float,         // a single-precision value by its bit pattern
    Timeout,       // whole hundreds of milliseconds, 1..50
    LineRegister,  // position p in the list of registers 7500..7649
    Word,          // any 16-bit value; a person may give -32768..-1 for 32768..65535
};

struct Choice {
    QJsonValue value;  // as the field shows it: "8n2", 9600, "0.0"
    std::uint32_t code;
};

struct FieldRule {
    QString name;
    int reg = 0;
    Kind kind = Kind::Int;
    int min = 0, max = 0;  // Int
    std::vector<Choice> choices;
    int bit = 0;      // Flag
    QString unit;     // Int: " %", " s"
    QString summary;  // what the choice list is called in a message
};

std::vector<Choice> TextChoices(std::initializer_list<const char*> texts) {
    std::vector<Choice> out;
    std::uint32_t code = 0;
    for (const char* t : texts)
        out.push_back({QJsonValue(QString::fromLatin1(t)), code++});
    return out;
}

const std::vector<Choice>& FrameFormats() {
    static const auto c = TextChoices({"8n1", "8n2", "8e1", "8o1"});
    return c;
}

// Speed codes of the panel's own port (register 4002): codes 5 and 8 have no speed.
const std::vector<Choice>& CommSpeeds() {
    static const std::vector<Choice> c = {{2400, 0},  {4800, 1},  {9600, 2},  {14400, 3},
                                          {19200, 4}, {38400, 6}, {57600, 7}, {115200, 9}};
    return c;
}

// The measurement bus's speed list (register 4005), with 28800 and 76800.
const std::vector<Choice>& BusSpeeds() {
    static const std::vector<Choice> c = {{2400, 0},  {4800, 1},  {9600, 2},  {14400, 3},
                                          {19200, 4}, {28800, 5}, {38400, 6}, {57600, 7},
                                          {76800, 8}, {115200, 9}};
    return c;
}

FieldRule Simple(const QString& name, int reg, Kind kind) {
    FieldRule s;
    s.name = name;
    s.reg = reg;
    s.kind = kind;
    return s;
}

FieldRule Number(const QString& name, int reg, int min, int max, const QString& unit = {}) {
    FieldRule s = Simple(name, reg, Kind::Int);
    s.min = min;
    s.max = max;
    s.unit = unit;
    return s;
}

FieldRule OneOf(const QString& name, int reg, std::vector<Choice> choices, const QString& summary) {
    FieldRule s = Simple(name, reg, Kind::Choice);
    s.choices = std::move(choices);
    s.summary = summary;
    return s;
}

FieldRule Bit(const QString& name, int reg, int bit) {
    FieldRule s = Simple(name, reg, Kind::Flag);
    s.bit = bit;
    return s;
}

std::vector<FieldRule> MakeRules(std::string_view block) {
    std::vector<FieldRule> s;
    if (block == "comm") {
        s.push_back(Number("address", 4000, 1, 247));
        s.push_back(OneOf("format", 4001, FrameFormats(), "frame format"));
        s.push_back(OneOf("baud", 4002, CommSpeeds(), "speed"));
    } else if (block == "bus") {
        s.push_back(Simple("timeout", 4003, Kind::Timeout));
        s.push_back(OneOf("format", 4004, FrameFormats(), "frame format"));
        s.push_back(OneOf("baud", 4005, BusSpeeds(), "speed"));
    } else if (block == "lines") {
        for (int n = 0; n < 4; ++n) {
            const QString p = QStringLiteral("line%1.").arg(n + 1);
            const int r = 4006 + 4 * n;
            s.push_back(Number(p + "digits", r, n == 0 ? 1 : 0, 20));
            s.push_back(OneOf(p + "format", r + 1, TextChoices({"0", "0.0", "0.00", "0.000"}),
                              "number format"));
            s.push_back(Simple(p + "register", r + 2, Kind::LineRegister));
            s.push_back(Simple(p + "alarm", r + 3, Kind::OnOff));
            s.push_back(Simple(p + "alarm1", 7610 + 2 * n, Kind::Float));
            s.push_back(Simple(p + "alarm2", 7611 + 2 * n, Kind::Float));
        }
    } else if (block == "clock") {
        s.push_back(Simple("date", 4022, Kind::Date));
        s.push_back(Simple("time", 4024, Kind::Time));
    } else if (block == "brightness") {
        s.push_back(Number("day", 4025, 0, 100, " %"));
        s.push_back(Number("night", 4026, 0, 100, " %"));
        s.push_back(Simple("dayStart", 4027, Kind::Time));
        s.push_back(Simple("nightStart", 4028, Kind::Time));
    } else if (block == "status") {
        for (const StatusFlag& f : StatusFlags())
            s.push_back(Bit(QString::fromLatin1(f.name), f.reg, f.bit));
    } else if (block == "slaves") {
        for (int k = 0; k < 10; ++k) {
            const QString p = QStringLiteral("slave%1.").arg(k + 1);
            const int r = 4300 + 5 * k;
            s.push_back(Number(p + "address", r, 0, 247));
            s.push_back(Simple(p + "base", r + 1, Kind::Word));
            s.push_back(Number(p + "count", r + 2, 1, 10));
            s.push_back(OneOf(p + "type", r + 3,
                              TextChoices({"char", "unsigned char", "int", "unsigned int", "long",
                                           "unsigned long", "float"}),
                              "value type"));
            s.push_back(Number(p + "period", r + 4, 1, 60, " s"));
        }
    } else if (block == "recalibration") {
        s.push_back(Simple("input1.a", 7643, Kind::Float));
        s.push_back(Simple("input1.b", 7644, Kind::Float));
        s.push_back(Simple("reserved7645", 7645, Kind::Float));
        s.push_back(Simple("reserved7646", 7646, Kind::Float));
        s.push_back(Simple("input2.a", 7647, Kind::Float));
        s.push_back(Simple("input2.b", 7648, Kind::Float));
    }
    return s;
}

const std::vector<FieldRule>& Rules(const BlockInfo& block) {
    static const std::map<std::string_view, std::vector<FieldRule>> all = [] {
        std::map<std::string_view, std::vector<FieldRule>> m;
        for (const BlockInfo& b : PanelBlocks())
            m[b.name] = MakeRules(b.name);
        return m;
    }();
    return all.at(block.name);
}

const FieldRule* FindRule(const BlockInfo& block, const QString& name) {
    for (const FieldRule& s : Rules(block))
        if (s.name == name) return &s;
    return nullptr;
}

std::uint32_t Get(const Registers& regs, int reg) {
    const auto it = regs.find(reg);
    return it == regs.end() ? 0 : it->second;
}

float AsFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

QString TimeText(std::uint32_t v) {
    return QStringLiteral("%1:%2").arg(v / 100, 2, 10, QChar('0')).arg(v % 100, 2, 10, QChar('0'));
}

bool ValidTime(std::uint32_t v) {
    return v / 100 < 24 && v % 100 < 60;
}

// A field's registers (the date takes two).
QList<int> RegistersOfRule(const FieldRule& s) {
    if (s.kind == Kind::Date) return {s.reg, s.reg + 1};
    return {s.reg};
}

QString ChoiceList(const FieldRule& s) {
    QStringList names;
    for (const Choice& c : s.choices)
        names << (c.value.isString() ? c.value.toString() : QString::number(c.value.toInt()));
    return names.join(", ");
}

FieldValue Decode(const FieldRule& s, const Registers& regs) {
    FieldValue f;
    f.name = s.name;
    f.registers = RegistersOfRule(s);
    const std::uint32_t v = Get(regs, s.reg);
    switch (s.kind) {
        case Kind::Int:
            f.value = static_cast<qint64>(v);
            f.text = QString::number(v) + s.unit;
            f.valid =
                v >= static_cast<std::uint32_t>(s.min) && v <= static_cast<std::uint32_t>(s.max);
            break;
        case Kind::Choice: {
            f.valid = false;
            for (const Choice& c : s.choices) {
                if (c.code == v) {
                    f.value = c.value;
                    f.text =
                        c.value.isString() ? c.value.toString() : QString::number(c.value.toInt());
                    f.valid = true;
                }
            }
            if (!f.valid) {
                f.value = static_cast<qint64>(v);
                f.text = QStringLiteral("? (code %1)").arg(v);
            }
            break;
        }
        case Kind::Time:
            f.valid = ValidTime(v);
            f.value = f.valid ? QJsonValue(TimeText(v)) : QJsonValue(static_cast<qint64>(v));
            f.text = f.valid ? TimeText(v) : QStringLiteral("? (%1)").arg(v);
            break;
        case Kind::Date: {
            const std::uint32_t md = Get(regs, s.reg + 1);
            const QDate date(static_cast<int>(v), static_cast<int>(md / 100),
                             static_cast<int>(md % 100));
            f.valid = date.isValid();
            const QString text = QStringLiteral("%1-%2-%3")
                                     .arg(v, 4, 10, QChar('0'))
                                     .arg(md / 100, 2, 10, QChar('0'))
                                     .arg(md % 100, 2, 10, QChar('0'));
            f.value = text;
            f.text = f.valid ? text : text + " (no date)";
            break;
        }
        case Kind::OnOff:
            f.valid = v <= 1;
            f.value = f.valid ? QJsonValue(v == 1) : QJsonValue(static_cast<qint64>(v));
            f.text = v == 0 ? "off" : v == 1 ? "on" : QStringLiteral("? (%1)").arg(v);
            break;
        case Kind::Flag: {
            const bool set = (v >> s.bit) & 1;
            f.value = set;
            f.text = set ? "set" : "clear";
            break;
        }
        case Kind::Float: {
            const float x = AsFloat(v);
            f.valid = std::isfinite(x);
            f.text = FloatText(x);
            f.value = f.valid ? QJsonValue(f.text.toDouble()) : QJsonValue(f.text);
            break;
        }
        case Kind::Timeout:
            f.valid = v >= 1 && v <= 50;
            f.value = static_cast<qint64>(v) * 100;
            f.text = QStringLiteral("%1 ms").arg(static_cast<qint64>(v) * 100);
            break;
        case Kind::LineRegister:
            f.valid = v <= 149;
            f.value = static_cast<qint64>(v) + 7500;
            f.text = f.valid ? QString::number(v + 7500) : QStringLiteral("? (position %1)").arg(v);
            if (!f.valid) f.value = static_cast<qint64>(v) + 7500;
            break;
        case Kind::Word:
            f.value = static_cast<qint64>(v);
            f.text = QString::number(v);
            break;
    }
    return f;
}

// Why the field's registers hold something its screen would not send; empty when fine.
QString Reason(const FieldRule& s, const Registers& regs) {
    const std::uint32_t v = Get(regs, s.reg);
    switch (s.kind) {
        case Kind::Int:
            if (v < static_cast<std::uint32_t>(s.min) || v > static_cast<std::uint32_t>(s.max))
                return QStringLiteral("%1 is outside %2..%3").arg(v).arg(s.min).arg(s.max);
            return {};
        case Kind::Choice:
            for (const Choice& c : s.choices)
                if (c.code == v) return {};
            return QStringLiteral("%1 is no %2 code").arg(v).arg(s.summary);
        case Kind::Time:
            return ValidTime(v)
                       ? QString()
                       : QStringLiteral("%1 is no time of day (hour × 100 + minute)").arg(v);
        case Kind::Date: {
            const std::uint32_t md = Get(regs, s.reg + 1);
            if (!QDate(static_cast<int>(v), static_cast<int>(md / 100), static_cast<int>(md % 100))
                     .isValid())
                return QStringLiteral("%1 and %2 make no date").arg(v).arg(md);
            return {};
        }
        case Kind::OnOff:
            return v <= 1 ? QString() : QStringLiteral("%1 is neither 0 (off) nor 1 (on)").arg(v);
        case Kind::Float:
            return std::isfinite(AsFloat(v))
                       ? QString()
                       : QStringLiteral("%1 is not a finite number").arg(FloatText(AsFloat(v)));
        case Kind::Timeout:
            return v >= 1 && v <= 50 ? QString()
                                     : QStringLiteral("%1 is outside 1..50 (100..5099 ms)").arg(v);
        case Kind::LineRegister:
            return v <= 149 ? QString()
                            : QStringLiteral("%1 is outside 0..149 (registers 7500..7649)").arg(v);
        case Kind::Flag:
        case Kind::Word:
            return {};
    }
    return {};
}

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
        error = QStringLiteral("'%1' is no number (use a point for decimals)").arg(text);
        return std::nullopt;
    }
    const double d = t.toDouble();
    const float f = static_cast<float>(d);
    if (!std::isfinite(d) || !std::isfinite(f)) {
        error = QStringLiteral("%1 is beyond single precision (about ±3.4E38)").arg(t);
        return std::nullopt;
    }
    return f;
}

QString Set(const FieldRule& s, const QString& text, Registers& regs) {
    const QString t = text.trimmed();
    QString error;
    switch (s.kind) {
        case Kind::Int: {
            const auto n = WholeNumber(t);
            if (!n || *n < s.min || *n > s.max)
                return QStringLiteral("'%1' is not a whole number within %2..%3")
                    .arg(text)
                    .arg(s.min)
                    .arg(s.max);
            regs[s.reg] = static_cast<std::uint32_t>(*n);
            return {};
        }
        case Kind::Choice: {
            for (const Choice& c : s.choices) {
                const QString name =
                    c.value.isString() ? c.value.toString() : QString::number(c.value.toInt());
                if (name.compare(t, Qt::CaseInsensitive) == 0) {
                    regs[s.reg] = c.code;
                    return {};
                }
            }
            return QStringLiteral("'%1' is not one of %2").arg(text, ChoiceList(s));
        }
        case Kind::Time: {
            static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
            const auto m = re.match(t);
            const int h = m.hasMatch() ? m.captured(1).toInt() : 99;
            const int min = m.hasMatch() ? m.captured(2).toInt() : 99;
            if (h > 23 || min > 59) return QStringLiteral("'%1' is no time of day HH:MM").arg(text);
            regs[s.reg] = static_cast<std::uint32_t>(h * 100 + min);
            return {};
        }
        case Kind::Date: {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (!d.isValid() || d.year() < 0 || d.year() > 65535)
                return QStringLiteral("'%1' is no date YYYY-MM-DD").arg(text);
            regs[s.reg] = static_cast<std::uint32_t>(d.year());
            regs[s.reg + 1] = static_cast<std::uint32_t>(d.month() * 100 + d.day());
            return {};
        }
        case Kind::OnOff:
        case Kind::Flag: {
            bool on;
            const QString l = t.toLower();
            if (l == "on" || l == "1" || l == "true" || l == "yes" || l == "set") {
                on = true;
            } else if (l == "off" || l == "0" || l == "false" || l == "no" || l == "clear") {
                on = false;
            } else {
                return QStringLiteral("'%1' is neither on nor off").arg(text);
            }
            if (s.kind == Kind::OnOff) {
                regs[s.reg] = on ? 1 : 0;
            } else {
                const std::uint32_t mask = 1u << s.bit;
                regs[s.reg] = on ? (Get(regs, s.reg) | mask) : (Get(regs, s.reg) & ~mask);
            }
            return {};
        }
        case Kind::Float: {
            const auto f = SingleNumber(t, error);
            if (!f) return error;
            regs[s.reg] = Bits(*f);
            return {};
        }
        case Kind::Timeout: {
            const auto n = WholeNumber(t);
            if (!n || *n < 100 || *n > 5099)
                return QStringLiteral("'%1' is not a time-out of 100..5099 ms").arg(text);
            regs[s.reg] = static_cast<std::uint32_t>(*n / 100);
            return {};
        }
        case Kind::LineRegister: {
            const auto n = WholeNumber(t);
            if (!n || *n < 7500 || *n > 7649)
                return QStringLiteral("'%1' is not a register of 7500..7649").arg(text);
            regs[s.reg] = static_cast<std::uint32_t>(*n - 7500);
            return {};
        }
        case Kind::Word: {
            const auto n = WholeNumber(t);
            if (!n || *n < -32768 || *n > 65535)
                return QStringLiteral("'%1' is not a whole number within -32768..65535").arg(text);
            regs[s.reg] = static_cast<std::uint32_t>(*n) & 0xFFFF;
            return {};
        }
    }
    return {};
}

}  // namespace

QString Problem::Text() const {
    QString t = block;
    if (!where.isEmpty()) t += (t.isEmpty() ? "" : ": ") + where;
    return t + (t.isEmpty() ? "" : ": ") + reason;
}

QList<StatusFlag> StatusFlags() {
    QList<StatusFlag> flags = {
        {"service", 4029, 15, true},     {"eeprom", 4029, 14, true},
        {"rtc", 4029, 13, true},         {"summerTime", 4029, 12, true},
        {"lightSensor", 4029, 11, true}, {"power", 4029, 10, true},
        {"input1", 4029, 9, true},       {"input2", 4029, 8, true},
        {"commErrors", 4030, 15, true},
    };
    static const char* const devices[] = {"device1", "device2", "device3", "device4", "device5",
                                          "device6", "device7", "device8", "device9", "device10"};
    for (int n = 1; n <= 10; ++n)
        flags.push_back({devices[n - 1], 4030, n - 1, n != 6 && n != 10});
    return flags;
}

QList<FieldValue> DecodeBlock(const BlockInfo& block, const Registers& regs) {
    QList<FieldValue> out;
    for (const FieldRule& s : Rules(block))
        out.push_back(Decode(s, regs));
    return out;
}

QStringList FieldNames(const BlockInfo& block) {
    QStringList names;
    for (const FieldRule& s : Rules(block))
        names << s.name;
    return names;
}

bool FieldWritten(const BlockInfo& block, const QString& field) {
    const FieldRule* s = FindRule(block, field);
    return s && block.Writes(s->reg);
}

QString SetField(const BlockInfo& block, const QString& field, const QString& text,
                 Registers& regs) {
    const FieldRule* s = FindRule(block, field);
    if (!s) {
        return QStringLiteral("no field '%1' in %2 (fields: %3)")
            .arg(field, QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size())),
                 FieldNames(block).join(", "));
    }
    Registers copy = regs;
    const QString error = Set(*s, text, copy);
    if (error.isEmpty()) regs = std::move(copy);
    return error;
}

QList<Problem> CheckBlock(const BlockInfo& block, const Registers& regs) {
    QList<Problem> problems;
    const QString name = QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size()));
    for (const RegisterRange& range : block.read) {
        for (int r = range.first; r < range.first + range.count; ++r) {
            const auto it = regs.find(r);
            if (it == regs.end()) {
                problems.push_back({name, QStringLiteral("register %1").arg(r), "missing"});
            } else if (!range.Wide() && it->second > 0xFFFF) {
                problems.push_back({name, QStringLiteral("register %1").arg(r),
                                    QStringLiteral("%1 does not fit 16 bits").arg(it->second)});
            }
        }
    }
    if (!problems.isEmpty()) return problems;

    // Ranges only where a value reaches the panel; an unpolled slave record (address 0) is not
    // looked at beyond its address, since the panel does not use it.
    for (const FieldRule& s : Rules(block)) {
        if (!block.Writes(s.reg)) continue;
        if (block.name == "slaves" && !s.name.endsWith(".address")) {
            const int record = (s.reg - 4300) / 5;
            if (Get(regs, 4300 + 5 * record) == 0) continue;
        }
        const QString reason = Reason(s, regs);
        if (!reason.isEmpty()) {
            problems.push_back(
                {name, QStringLiteral("register %1 (%2)").arg(s.reg).arg(s.name), reason});
        }
    }
    return problems;
}

bool SameFieldValue(const FieldValue& decoded, const QJsonValue& given) {
    if (decoded.value == given) return true;
    // Floats: any text of the same single-precision value says the same.
    if (decoded.value.isDouble() && given.isDouble()) {
        return static_cast<float>(decoded.value.toDouble()) == static_cast<float>(given.toDouble());
    }
    return false;
}

Registers RegistersOf(const BlockInfo& block, const RegisterImage& image) {
    Registers regs;
    for (const RegisterRange& range : block.read)
        for (int r = range.first; r < range.first + range.count; ++r)
            regs[r] = image[r];
    return regs;
}

void StoreRegisters(const Registers& regs, RegisterImage& image) {
    for (const auto& [reg, value] : regs)
        if (std::uint32_t* cell = image.Cell(reg)) *cell = value;
}

QString FloatText(float value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    for (int precision = 1; precision <= 9; ++precision) {
        const QString t = QString::number(static_cast<double>(value), 'g', precision);
        if (static_cast<float>(t.toDouble()) != value) continue;
        // Plain digits where people write them so: 80, not 8e+01.
        const double magnitude = std::fabs(static_cast<double>(value));
        if (t.contains('e') && magnitude >= 1e-4 && magnitude < 1e15) {
            const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
            return QString::number(t.toDouble(), 'f', std::max(0, precision - 1 - exponent));
        }
        return t;
    }
    return QString::number(static_cast<double>(value), 'g', 9);
}

}  // namespace hb27::backup
