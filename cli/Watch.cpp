// hb27ctl watch: the display lines' setup read once, then one row per poll with each line's value
// as the panel shows it and its alarm mark, as a table for people or as CSV for a file or a pipe.
// Ctrl+C ends it between two polls; the exit code says whether any poll failed.

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <limits>
#include <thread>

#include "cli/PanelCommands.h"
#include "jobs/Polling.h"
#include "lang/Language.h"
#include "link/DisplayValue.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct WatchWords {
    Q_DECLARE_TR_FUNCTIONS(WatchWords)
};
}  // namespace
namespace {

const char* const kLineNames[] = {"I", "II", "III", "IV"};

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

}  // namespace

QString CheckWatch(const Options& options) {
    if (options.ports.size() > 1 || options.addresses.size() > 1)
        return WatchWords::tr("watch: one panel at a time (one --port, one --address)");
    return {};
}

void RunWatch(Context& c) {
    const Options& o = c.options;
    RegisterImage polled;  // the lines' setup and the values, apart from the link's image
    c.engine.options.store = &polled;
    const EngineResult setup = jobs::ReadLineSetup(c.engine);
    if (!setup.Ok()) {
        c.Fail(ExitCodeOf(setup), WatchWords::tr("%1: %2 reading the display lines' setup")
                                      .arg(c.Who(), ResultText(setup)));
        return;
    }
    std::set<int> extra(o.watchRegisters.begin(), o.watchRegisters.end());
    const std::vector<int> registers = jobs::PolledRegisters(polled, extra);
    const std::vector<RegisterRange> ranges = jobs::PollRanges(registers);
    std::vector<LineSetup> lines;
    for (int n = 0; n < kPanelDisplayLines; ++n)
        lines.push_back(LineSetupOf(polled, n));

    if (o.csv) {
        Print(jobs::CsvHeader());
    } else {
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

    const auto interval = std::chrono::milliseconds(o.watchIntervalMs);
    auto next = std::chrono::steady_clock::now();
    int polls = 0, failed = 0;
    while (!c.Cancelled() && (o.watchCount == 0 || polls < o.watchCount)) {
        const jobs::PollResult r = jobs::PollOnce(c.engine, ranges, registers);
        if (c.Cancelled()) break;  // a poll cut short by Ctrl+C is no failure of the panel
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        ++polls;
        if (!r.Ok()) ++failed;
        auto valueOf = [&](int reg) -> std::optional<float> {
            const auto it = r.values.find(reg);
            if (it == r.values.end()) return std::nullopt;
            return it->second;
        };
        if (o.csv) {
            for (int reg : registers)
                Print(jobs::CsvRow(ms, reg,
                                   valueOf(reg).value_or(std::numeric_limits<float>::quiet_NaN())));
        } else {
            QStringList row{
                QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"))};
            for (const LineSetup& line : lines)
                row << LineValueText(line, valueOf(line.Register()));
            for (int reg : extra) {
                const auto v = valueOf(reg);
                row << (v ? QString::fromStdString(RawValueText(*v))
                          : WatchWords::tr("(no reply)"));
            }
            Print(row.join(QStringLiteral("  ")));
        }
        if (r.notOpen) {
            c.Fail(kPortFailed, WatchWords::tr("%1: the port closed").arg(c.Who()));
            return;
        }
        next += interval;
        // Sleeps in short slices, so that Ctrl+C ends the wait at once.
        while (!c.Cancelled() && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                next - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
        if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now();
    }
    if (failed > 0)
        c.Fail(kNoAnswer,
               WatchWords::tr("%1: %2 of %3 polls failed").arg(c.Who()).arg(failed).arg(polls));
}

}  // namespace hb27::cli
