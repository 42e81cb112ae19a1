// hb27ctl watch: the display lines' setup read once, then one row per poll with each line's value
// as the panel shows it and its alarm mark, as a table for people or as CSV for a file or a pipe.
// Ctrl+C ends it between two polls; the exit code says whether any poll failed. A port that is
// lost (a device server restarted, an adapter pulled) is opened again as the windows do on their
// next exchange, a row saying when it went and when it came back.

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "cli/PanelCommands.h"
#include "jobs/Polling.h"
#include "lang/Language.h"
#include "link/panel/DisplayValue.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct WatchWords {
    Q_DECLARE_TR_FUNCTIONS(WatchWords)
};
}  // namespace
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const kLineNames[] = {"I", "II", "III", "IV"};

// How long a sleep looks at Ctrl+C; and the wait before the first try to open a lost port
// again, doubled after each failed try up to the longest.
constexpr milliseconds kSlice{50};
constexpr milliseconds kFirstRetry{1000};
constexpr milliseconds kLongestRetry{10000};

// Sleeps until `until` in short slices, so that Ctrl+C ends the wait at once.
void SleepUntil(const Context& c, Clock::time_point until) {
    while (!c.Cancelled() && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), kSlice));
}

// The connection's own waits (a connect, the RFC 2217 line) looked at in slices, so that Ctrl+C
// ends them at once too.
class CancellableWaiter final : public Waiter {
public:
    explicit CancellableWaiter(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    void Wait(milliseconds duration, const std::function<bool()>&) override {
        const auto end = Clock::now() + duration;
        while (!cancel_ && Clock::now() < end)
            std::this_thread::sleep_for(std::min<Clock::duration>(end - Clock::now(), kSlice));
    }
    bool WaitUntil(milliseconds timeout, const std::function<bool(milliseconds)>& ready) override {
        const auto end = Clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(
                std::max<Clock::duration>(end - Clock::now(), Clock::duration::zero()));
            if (ready(std::min(left, kSlice))) return true;
            if (cancel_ || Clock::now() >= end) return false;
        }
    }

private:
    const std::atomic<bool>& cancel_;
};

// The link's waiter for the run, the one it had put back at the end.
class WaiterSwap {
public:
    WaiterSwap(Link& link, Waiter* waiter) : link_(link), old_(link.waiter) {
        link.waiter = waiter;
    }
    ~WaiterSwap() { link_.waiter = old_; }
    WaiterSwap(const WaiterSwap&) = delete;
    WaiterSwap& operator=(const WaiterSwap&) = delete;

private:
    Link& link_;
    Waiter* old_;
};

void Print(const QString& line) {
    const QByteArray b = (line + '\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stdout);
    std::fflush(stdout);  // a row at a time, also into a pipe
}

// "12.3", "12.3 ABOVE", "(0 digits)", "(no reply)".
QString LineValueText(const LineSetup& line, std::optional<float> value) {
    if (line.Register() < 0) return WatchWords::tr("(no register)");
    if (!value) return WatchWords::tr("(no reply)");
    const ShownValue shown = ShowAsPanel(*value, line.digits, line.format);
    QString text;
    switch (shown.kind) {
        case ShownKind::Value:
        case ShownKind::Overflow:
            text = QString::fromStdString(shown.text);
            break;
        case ShownKind::NoDigits:
            return WatchWords::tr("(0 digits)");
        case ShownKind::BadFormat:
            return WatchWords::tr("(format %1?)").arg(line.format);
        case ShownKind::NoNumber:
            return WatchWords::tr("(not a number)");
    }
    switch (BandOf(*value, line)) {
        case AlarmBand::Below:
            return text + WatchWords::tr(" BELOW");
        case AlarmBand::Above:
            return text + WatchWords::tr(" ABOVE");
        default:
            return text;
    }
}

// Why the port was let go: "socket://HOST:PORT: the server closed the connection (...)".
QString LostText(const Context& c) {
    const ModbusPort& port = c.link.port;
    const PortDiagnosis d = DiagnosePort(port.lastOpenPath, port.lostError);
    if (d.kind == PortDiagnosis::Kind::None)
        return WatchWords::tr("%1: the port closed").arg(c.portName);
    const QString why = PortProblemText(d);
    return c.portName == QString::fromStdString(port.lastOpenPath) ? why : c.portName + ": " + why;
}

QString TimeText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"));
}

// A note among the rows: a row of its own in the table; on standard error beside CSV, whose rows
// stay time, register and value.
void PrintNote(Context& c, const QString& text) {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (!c.options.csv) return Print(TimeText(ms) + QStringLiteral("  ") + text);
    const QByteArray b = ("hb27ctl: " + text + '\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stderr);
}

// After the port was lost: opens it again, waiting longer after each failed try (up to
// kLongestRetry), until it opens or Ctrl+C. True when it is back.
bool Reconnect(Context& c) {
    PrintNote(c, WatchWords::tr("connection lost: %1; opening it again").arg(LostText(c)));
    const auto lost = Clock::now();
    milliseconds wait = kFirstRetry;
    while (!c.Cancelled()) {
        c.ShowProgress(WatchWords::tr("%1: opening again in %2 s")
                           .arg(c.portName)
                           .arg(std::chrono::duration<double>(wait).count()));
        SleepUntil(c, Clock::now() + wait);
        if (c.Cancelled()) break;
        c.ShowProgress(WatchWords::tr("%1: opening again").arg(c.portName));
        if (EnsurePortOpen(c.link)) {
            c.ShowProgress({});
            const auto away = std::chrono::duration<double>(Clock::now() - lost).count();
            PrintNote(c, WatchWords::tr("connection back after %1 s").arg(away, 0, 'f', 1));
            return true;
        }
        wait = std::min(wait * 2, kLongestRetry);
    }
    c.ShowProgress({});
    return false;
}

void PrintHeader(const Context& c, const std::vector<LineSetup>& lines,
                 const std::set<int>& extra) {
    if (c.options.csv) return Print(jobs::CsvHeader());
    QStringList head{WatchWords::tr("time        ")};
    for (int n = 0; n < kPanelDisplayLines; ++n) {
        const int reg = lines[static_cast<std::size_t>(n)].Register();
        head << QStringLiteral("%1:%2")
                    .arg(QLatin1String(kLineNames[n]))
                    .arg(reg >= 0 ? QString::number(reg) : QStringLiteral("-"));
    }
    for (int reg : extra)
        head << QString::number(reg);
    Print(head.join(QStringLiteral("  ")));
}

void PrintPoll(const Context& c, const jobs::PollResult& r, qint64 ms,
               const std::vector<LineSetup>& lines, const std::set<int>& extra,
               const std::vector<int>& registers) {
    auto valueOf = [&](int reg) -> std::optional<float> {
        const auto it = r.values.find(reg);
        if (it == r.values.end()) return std::nullopt;
        return it->second;
    };
    if (c.options.csv) {
        for (int reg : registers)
            Print(jobs::CsvRow(ms, reg,
                               valueOf(reg).value_or(std::numeric_limits<float>::quiet_NaN())));
        return;
    }
    QStringList row{TimeText(ms)};
    for (const LineSetup& line : lines)
        row << LineValueText(line, valueOf(line.Register()));
    for (int reg : extra) {
        const auto v = valueOf(reg);
        row << (v ? QString::fromStdString(RawValueText(*v)) : WatchWords::tr("(no reply)"));
    }
    Print(row.join(QStringLiteral("  ")));
}

}  // namespace

QString CheckWatch(const Options& options) {
    if (options.ports.size() > 1 || options.addresses.size() > 1)
        return WatchWords::tr("watch: one panel at a time (one --port, one --address)");
    return {};
}

void RunWatch(Context& c) {
    const Options& o = c.options;
    CancellableWaiter waiter(c.cancel);
    const WaiterSwap swap(c.link, &waiter);
    RegisterImage polled;  // the lines' setup and the values, apart from the link's image
    c.engine.options.store = &polled;
    const EngineResult setup = jobs::ReadLineSetup(c.engine);
    if (!setup.Ok()) {
        c.Fail(Failure{ExitCodeOf(setup),
                       WatchWords::tr("%1: %2 reading the display lines' setup")
                           .arg(c.Who(), ResultText(setup)),
                       setup.status == EngineStatus::NoAnswer});
        return;
    }
    std::set<int> extra(o.watchRegisters.begin(), o.watchRegisters.end());
    const std::vector<int> registers = jobs::PolledRegisters(polled, extra);
    const std::vector<RegisterRange> ranges = jobs::PollRanges(registers);
    std::vector<LineSetup> lines;
    for (int n = 0; n < kPanelDisplayLines; ++n)
        lines.push_back(LineSetupOf(polled, n));
    PrintHeader(c, lines, extra);

    const auto interval = milliseconds(o.watchIntervalMs);
    auto next = Clock::now();
    int polls = 0, failed = 0, losses = 0;
    while (!c.Cancelled() && (o.watchCount == 0 || polls < o.watchCount)) {
        const jobs::PollResult r = jobs::PollOnce(c.engine, ranges, registers);
        if (c.Cancelled()) break;  // a poll cut short by Ctrl+C is no failure of the panel
        ++polls;
        if (!r.Ok()) ++failed;
        PrintPoll(c, r, QDateTime::currentMSecsSinceEpoch(), lines, extra, registers);
        if (r.notOpen || !c.link.portOpen()) {
            ++losses;
            if (!Reconnect(c)) break;
            next = Clock::now();  // back: the next poll at once
            continue;
        }
        next += interval;
        SleepUntil(c, next);
        if (next < Clock::now()) next = Clock::now();
    }
    if (!c.link.portOpen() && losses > 0) {
        // Why the last try failed, or why it went when none was made yet.
        const QString why =
            c.link.port.lastOpenError != 0 ? PortFailureLine(c.portName, c.link.port) : LostText(c);
        c.Fail(kPortFailed,
               WatchWords::tr("%1: the connection did not come back: %2").arg(c.Who(), why));
    } else if (failed > 0) {
        c.Fail(kNoAnswer,
               losses == 0
                   ? WatchWords::tr("%1: %2 of %3 polls failed").arg(c.Who()).arg(failed).arg(polls)
                   : WatchWords::tr("%1: %2 of %3 polls failed (connection lost: %4)")
                         .arg(c.Who())
                         .arg(failed)
                         .arg(polls)
                         .arg(losses));
    }
}

}  // namespace hb27::cli
