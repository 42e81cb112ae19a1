/*
 * Turns failures to open a port or to exchange with a panel into hb27ctl's lines for the terminal
 * and its exit codes. A port that would not open goes through DiagnosePort and PortProblemText. A
 * failed job or single write becomes a Failure, with its code from ExitCodeOf and its text built
 * around ResultText. Nothing is stored here.
 */
#include "cli/Words.h"

#include <QCoreApplication>

#include <cmath>

#include "cli/Options.h"
#include "lang/Language.h"
#include "link/panel/LinkSettings.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct CliWords {
    Q_DECLARE_TR_FUNCTIONS(CliWords)
};
}  // namespace

QString PortProblemText(const PortDiagnosis& d) {
    // The words are the windows' too (lang/, PortText), in the run's language: English unless
    // --lang es, also before the start has installed one.
    const QString path = QString::fromStdString(d.path);
    // A diagnosis of kind None has no reason to add, so the path stands without a colon.
    if (d.kind == PortDiagnosis::Kind::None) return path;
    return path + QStringLiteral(": ") + PortText(d, InstalledLanguage(Language::English));
}

QString PortFailureLine(const QString& portName, const ModbusPort& port) {
    // The holder of a busy port, and for a permission the advice that helps (the window gives
    // the same in Spanish).
    const QString problem = PortProblemText(DiagnosePort(port.lastOpenPath, port.lastOpenError));
    // The problem already begins with the path, so a prefix equal to it would print the path
    // twice.
    return portName == QString::fromStdString(port.lastOpenPath) ? problem
                                                                 : portName + ": " + problem;
}

QString LineText(std::uint8_t formatIndex, std::uint8_t baudIndex) {
    return QStringLiteral("%1 %2").arg(BaudOfIndex(baudIndex)).arg(FrameFormatText(formatIndex));
}

QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
}

int ExitCodeOf(const EngineResult& r) {
    switch (r.status) {
        case EngineStatus::Stored:
            return kDone;
        case EngineStatus::Exception:
            return kRefused;
        case EngineStatus::NotOpen:
            return kPortFailed;
        // Every other status, a silent panel among them, counts as no answer, and so would a
        // status added later.
        default:
            return kNoAnswer;
    }
}

Failure FailureOf(const QString& who, const jobs::Failure& f) {
    // Cancelling is tested before the result, which then decides neither the code nor the words.
    if (f.cancelled) return Failure{kInterrupted, CliWords::tr("interrupted")};
    // Whatever is neither Reading nor ReadingBack, During::Changing included, is told as writing.
    const QString doing = f.during == jobs::During::Reading       ? CliWords::tr("reading")
                          : f.during == jobs::During::ReadingBack ? CliWords::tr("reading back")
                                                                  : CliWords::tr("writing");
    return Failure{ExitCodeOf(f.result),
                   QStringLiteral("%1: %2 %3 %4 (%5)")
                       .arg(who, ResultText(f.result), doing, f.block, RangeText(f.range)),
                   f.result.status == EngineStatus::NoAnswer};
}

Failure WriteFailure(const QString& who, const EngineResult& result, const QString& what) {
    return Failure{ExitCodeOf(result),
                   CliWords::tr("%1: %2 writing %3").arg(who, ResultText(result), what),
                   result.status == EngineStatus::NoAnswer};
}

QString SlowPanelLine(const QString& who, int slowestMs, std::chrono::milliseconds budget) {
    // Rounds to tenths of a second: 1460 ms gives 14.6, then 15, then "1.5". The fixed format
    // keeps the decimal in "2.0".
    const QString seconds = QString::number(std::round(slowestMs / 100.0) / 10.0, 'f', 1);
    return CliWords::tr("%1: the panel answers after %2 s; raise --timeout (now %3 ms)")
        .arg(who, seconds)
        .arg(budget.count());
}

}  // namespace hb27::cli
