// clock and status: the panel's clock shown or set, its status flags shown or cleared.

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli/PanelCommands.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ClockStatusWords {
    Q_DECLARE_TR_FUNCTIONS(ClockStatusWords)
};
}  // namespace
namespace {

using backup::Registers;

// CheckClock and RunClock both parse with this format, so a text that passes the check also parses
// when the clock is set. It has no seconds, as the panel's registers hold none.
constexpr char kSetFormat[] = "yyyy-MM-ddTHH:mm";

std::optional<Failure> WriteClock(Context& c, const Registers& regs) {
    // The new values go into a copy, so a refused or unanswered write doesn't leave the link's own
    // image holding a time the panel never took.
    RegisterImage staged = c.link.image;
    backup::StoreRegisters(regs, staged);
    const EngineResult w = c.engine.Write(FindBlock("clock")->read.front(), staged);
    if (w.Ok()) return std::nullopt;
    return WriteFailure(c.Who(), w, ClockStatusWords::tr("the clock"));
}

// Waits for the full minute `at`, counting down on the progress line; false when cancelled.
bool WaitFor(Context& c, const QDateTime& at) {
    // The time is looked up afresh on each turn, so a correction of the PC's clock during the wait
    // is followed. Sleeping at most 100 ms at a time keeps the countdown moving and lets a cancel
    // be noticed quickly.
    while (QDateTime::currentDateTime() < at) {
        if (c.Cancelled()) return false;
        const qint64 left = QDateTime::currentDateTime().msecsTo(at);
        // Rounded up to whole seconds: 1 ms left shows as 1 s, and 1001 ms as 2 s.
        c.ShowProgress(ClockStatusWords::tr("%1: setting the clock at %2 (%3 s)")
                           .arg(c.Who(), at.toString("HH:mm:ss"))
                           .arg((left + 999) / 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 100)));
    }
    c.ShowProgress({});
    return true;
}

// The status flags set in `regs`, by name.
QStringList SetFlags(const Registers& regs) {
    QStringList set;
    for (const backup::StatusFlag& f : backup::StatusFlags())
        if ((regs.at(f.reg) >> f.bit) & 1) set << QString::fromLatin1(f.name);
    return set;
}

// Clears the flags named, as the status screen writes back: only the flags it shows, the
// cleared ones off. Reads the block again into `regs`.
std::optional<Failure> Acknowledge(Context& c, Registers& regs) {
    const QStringList& named = c.options.arguments;
    std::uint32_t shown4029 = 0, shown4030 = 0;
    // Builds one mask per register from the table: flags at bits 0 and 2 give binary 101. Bits
    // outside the mask are written as 0, whatever was read.
    for (const backup::StatusFlag& f : backup::StatusFlags())
        (f.reg == 4029 ? shown4029 : shown4030) |= 1u << f.bit;
    // Starts from the caller's last reading, so `regs` must already hold the status block. With
    // 111 read, a mask of 101 and the flag at bit 2 named, 101 remains here and 001 is written.
    Registers next = {{4029, regs[4029] & shown4029}, {4030, regs[4030] & shown4030}};
    for (const backup::StatusFlag& f : backup::StatusFlags())
        if (named.contains(QLatin1String(f.name))) next[f.reg] &= ~(1u << f.bit);
    RegisterImage staged = c.link.image;
    backup::StoreRegisters(next, staged);
    const EngineResult w = c.engine.Write(FindBlock("status")->read.front(), staged);
    if (!w.Ok()) return WriteFailure(c.Who(), w, ClockStatusWords::tr("the status flags"));
    // Read again rather than assumed, so the caller can see a flag the panel has raised once more.
    return ReadBlock(c, *FindBlock("status"), regs);
}

}  // namespace

QDateTime NextFullMinute(const QDateTime& now) {
    // The minute is added before the seconds are cut, so the result is later than `now`: 10:15:30
    // gives 10:16:00, and so does 10:15:00. Adding to the date and time together also carries
    // 23:59 over to the next day.
    QDateTime t = now.addSecs(60);
    t.setTime(QTime(t.time().hour(), t.time().minute(), 0));
    return t;
}

QString CheckClock(const Options& o) {
    if (o.setTime.isEmpty()) return {};
    if (!QDateTime::fromString(o.setTime, kSetFormat).isValid())
        return ClockStatusWords::tr("clock --set %1: give the date and time as YYYY-MM-DDTHH:MM")
            .arg(o.setTime);
    return {};
}

void RunClock(Context& c) {
    const Options& o = c.options;
    const BlockInfo& clock = *FindBlock("clock");
    auto show = [&](const Registers& regs) {
        const auto fields = backup::DecodeBlock(clock, regs);
        c.report.output << ClockStatusWords::tr("%1: clock %2 %3 (PC: %4)")
                               .arg(c.Who(), fields[0].text, fields[1].text,
                                    QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
        c.report.json.insert("blocks", BlocksJson({{"clock", regs}}));
    };
    // Without --sync or --set the clock is only read. If both are given, --sync wins, as `at` is
    // replaced below.
    if (!o.sync && o.setTime.isEmpty()) {
        Registers regs;
        if (const auto f = ReadBlock(c, clock, regs)) return c.Fail(*f);
        return show(regs);
    }
    QDateTime at = QDateTime::fromString(o.setTime, kSetFormat);
    if (o.sync) {
        // Seconds do not reach the panel: set it at the full minute, to that minute.
        at = NextFullMinute(QDateTime::currentDateTime());
        if (!WaitFor(c, at)) return c.Interrupted();
    }
    // Month and day share a register, as do hour and minute, each pair as first * 100 + second. 7
    // March 2025, 14:05 is sent as 2025, 307 and 1405.
    const Registers regs = {
        {4022, static_cast<std::uint32_t>(at.date().year())},
        {4023, static_cast<std::uint32_t>(at.date().month() * 100 + at.date().day())},
        {4024, static_cast<std::uint32_t>(at.time().hour() * 100 + at.time().minute())}};
    if (const auto f = WriteClock(c, regs)) return c.Fail(*f);
    Registers back;
    if (const auto f = ReadBlock(c, clock, back)) return c.Fail(*f);
    // The panel's clock runs on: a minute may have passed since.
    const QDateTime sent(at.date(), QTime(at.time().hour(), at.time().minute()));
    // Undoes the packing: 307 / 100 is month 3 and 307 % 100 is day 7. Values that make no real
    // date or time give an invalid QDateTime, which is tested first below.
    const QDateTime got(
        QDate(static_cast<int>(back[4022]), static_cast<int>(back[4023] / 100),
              static_cast<int>(back[4023] % 100)),
        QTime(static_cast<int>(back[4024] / 100), static_cast<int>(back[4024] % 100)));
    show(back);
    // After 14:05 is sent, 14:05 and 14:06 both pass. The reading has already been shown, so a
    // mismatch changes the outcome but hides nothing.
    if (!got.isValid() || got < sent || got > sent.addSecs(60))
        c.Fail(kReadBackDiffers, ClockStatusWords::tr("%1: the clock reads back %2, not %3")
                                     .arg(c.Who(), got.toString("yyyy-MM-dd HH:mm"),
                                          sent.toString("yyyy-MM-dd HH:mm")));
}

QString CheckStatus(const Options& o) {
    const QList<backup::StatusFlag> flags = backup::StatusFlags();
    // Stops at the first name that is unknown or can't be cleared, so one bad name turns down the
    // whole request. With no names there is nothing to check.
    for (const QString& flag : o.arguments) {
        const auto f = std::find_if(flags.begin(), flags.end(), [&](const backup::StatusFlag& s) {
            return flag == QLatin1String(s.name);
        });
        if (f == flags.end())
            return ClockStatusWords::tr("status --ack: no flag '%1' (flags: %2)")
                .arg(flag, backup::FieldNames(*FindBlock("status")).join(", "));
        if (!f->clearable)
            return ClockStatusWords::tr(
                       "status --ack %1: this flag cannot be cleared (the panel "
                       "clears it when the device answers again)")
                .arg(flag);
    }
    return {};
}

void RunStatus(Context& c) {
    const BlockInfo& status = *FindBlock("status");
    Registers regs;
    if (const auto f = ReadBlock(c, status, regs)) return c.Fail(*f);
    // Acknowledge works from the reading above and then replaces it, so from here on `regs` is the
    // state after the clearing.
    if (c.options.ack) {
        if (const auto f = Acknowledge(c, regs)) return c.Fail(*f);
        QStringList again;
        for (const QString& flag : SetFlags(regs))
            if (c.options.arguments.contains(flag)) again << flag;
        // No return here: the flags still set are reported below even when the acknowledgement
        // fails.
        if (!again.isEmpty())
            c.Fail(kReadBackDiffers,
                   ClockStatusWords::tr("%1: set again by the panel (its condition persists): %2")
                       .arg(c.Who(), again.join(", ")));
    }
    const QStringList set = SetFlags(regs);
    c.report.output << ClockStatusWords::tr("%1: status flags set: %2")
                           .arg(c.Who(),
                                set.isEmpty() ? ClockStatusWords::tr("none") : set.join(", "));
    c.report.json.insert("blocks", BlocksJson({{"status", regs}}));
    c.report.json.insert("set", QJsonArray::fromStringList(set));
}

}  // namespace hb27::cli
