/*
 * Works out which registers a poll has to ask for, packs them into few requests, reads them and
 * turns the samples into text and back. The setup comes first: PolledRegisters takes the image
 * ReadLineSetup filled and gives a sorted list, PollRanges depends on that order, and PollOnce
 * needs both the ranges and the list they were made from. Values travel through the image the
 * engine stores into. The text functions below keep no state, and CsvRow and ParseCsvRow mirror
 * each other.
 */
#include "jobs/Polling.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "link/exchange/Link.h"
#include "link/panel/DisplayValue.h"

namespace hb27::jobs {

EngineResult ReadLineSetup(Engine& engine) {
    EngineResult last;
    for (const RegisterRange& range : FindBlock("lines")->read) {
        last = engine.Read(range);
        // Stops at the first range that fails, so the setup in the image may then be partly new.
        if (!last.Ok()) return last;
    }
    return last;
}

// The set sorts the registers and drops duplicates, such as two lines showing the same one;
// PollRanges relies on that order.
std::vector<int> PolledRegisters(const RegisterImage& setup, const std::set<int>& extra) {
    std::set<int> all;
    for (int line = 0; line < kPanelDisplayLines; ++line) {
        const int reg = LineSetupOf(setup, line).Register();
        // A negative number means the line's setup names no register.
        if (reg >= 0) all.insert(reg);
    }
    for (int reg : extra)
        if (ShownRegisters.Contains(reg)) all.insert(reg);
    return {all.begin(), all.end()};
}

// Needs ascending registers: one below the last range would be taken as already read and get no
// request. For 7500, 7503, 7520 the range 7500 x1 grows to 7500 x4, with 7501 and 7502 read along;
// 7520 lies 16 past its end and starts a second range.
std::vector<RegisterRange> PollRanges(const std::vector<int>& registers) {
    std::vector<RegisterRange> out;
    for (int reg : registers) {
        if (!out.empty()) {
            RegisterRange& last = out.back();
            const int end = last.first + last.count;  // one past the last read
            const int count = reg - last.first + 1;
            if (reg < end) continue;
            // Both limits must hold. After 7500 x1, register 7507 still joins (gap 6) and 7508
            // does not; in an unbroken run from 7500, 7559 is the 60th and 7560 opens a new
            // request.
            if (reg - end <= kLongestGapReadAlong && count <= kMostPolledPerRequest) {
                last.count = static_cast<std::uint16_t>(count);
                continue;
            }
        }
        out.push_back({static_cast<std::uint16_t>(reg), 1});
    }
    return out;
}

// A failed range does not end the poll: the others are still asked, and the first failure is the
// one kept. Registers read along but not listed appear in neither values nor missing.
PollResult PollOnce(Engine& engine, const std::vector<RegisterRange>& ranges,
                    const std::vector<int>& registers) {
    PollResult out;
    const RegisterImage& image = engine.options.store ? *engine.options.store : engine.link().image;
    for (const RegisterRange& range : ranges) {
        const EngineResult r = engine.Read(range);
        const bool good = r.Ok();
        if (!good && !out.failed) out.failed = r;
        if (r.status == EngineStatus::NotOpen) out.notOpen = true;
        for (int reg : registers) {
            if (!range.Contains(reg)) continue;
            // After a failure the image may still hold the value of an earlier poll, so the
            // register is reported missing instead of being read from there.
            if (good) {
                out.values[reg] = image.Float(reg);
            } else {
                out.missing.push_back(reg);
            }
        }
    }
    return out;
}

std::optional<std::set<int>> ParseRegisterList(const QString& text) {
    std::set<int> out;
    QString spaced = text;
    spaced.replace(',', ' ');
    for (const QString& item : spaced.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ends = item.split('-');
        // A blank also separates items, so "7530 - 7533" leaves a lone "-" whose empty ends fail
        // the number test below.
        if (ends.size() > 2) return std::nullopt;
        // ok2 starts true because a single register has no second end to convert.
        bool ok1 = false, ok2 = true;
        const int first = ends[0].toInt(&ok1);
        const int last = ends.size() == 2 ? ends[1].toInt(&ok2) : first;
        if (!ok1 || !ok2 || first > last || !ShownRegisters.Contains(first) ||
            !ShownRegisters.Contains(last))
            return std::nullopt;
        for (int r = first; r <= last; ++r)
            out.insert(r);
    }
    return out;
}

QString RegisterListText(const std::set<int>& registers) {
    QStringList parts;
    // The inner loop moves the iterator past the whole run, so this loop has no step of its own.
    // 7520, 7530, 7531 becomes "7520, 7530-7531".
    for (auto it = registers.begin(); it != registers.end();) {
        const int first = *it;
        int last = first;
        for (++it; it != registers.end() && *it == last + 1; ++it)
            last = *it;
        parts << (last == first ? QString::number(first)
                                : QStringLiteral("%1-%2").arg(first).arg(last));
    }
    return parts.join(QStringLiteral(", "));
}

QString SampleTimeText(qint64 msSinceEpoch) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    // Qt writes no offset for a plain local time, so the time is first fixed to the offset valid
    // at that instant.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<qint64> SampleTimeOf(const QString& text) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toMSecsSinceEpoch();
}

QString CsvHeader() {
    return QStringLiteral("time,register,value");
}

QString CsvRow(qint64 msSinceEpoch, int reg, float value) {
    const QString v = std::isnan(value) ? QString() : QString::fromStdString(RawValueText(value));
    return QStringLiteral("%1,%2,%3").arg(SampleTimeText(msSinceEpoch)).arg(reg).arg(v);
}

std::optional<CsvSample> ParseCsvRow(const QString& row) {
    // Trimming takes off a line end but keeps a trailing comma, so a row with a missing value
    // still splits into three fields.
    const QStringList f = row.trimmed().split(',');
    if (f.size() != 3) return std::nullopt;
    const auto ms = SampleTimeOf(f[0]);
    bool regOk = false;
    const int reg = f[1].toInt(&regOk);
    if (!ms || !regOk) return std::nullopt;
    float value = std::numeric_limits<float>::quiet_NaN();
    if (!f[2].isEmpty()) {
        const std::string text = f[2].toStdString();
        // "." whatever the locale says.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole field: "12.5x" stops at the x and is refused.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    }
    return CsvSample{*ms, reg, value};
}

}  // namespace hb27::jobs
