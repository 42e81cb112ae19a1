// check: one pass over a panel for an office's scripts and monitoring: does it answer, which
// fault flags and meters' errors it reports, how far its clock is from the PC's.

#include <QCoreApplication>
#include <QJsonArray>

#include <ctime>

#include "cli/PanelCommands.h"
#include "cli/Words.h"
#include "jobs/SiteCheck.h"
#include "site/Health.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct CheckWords {
    Q_DECLARE_TR_FUNCTIONS(CheckWords)
};

// The plus sign is added by hand because arg() writes a sign only for negative numbers: 5 gives
// "clock +5 s" and -5 gives "clock -5 s". The empty case has to be tested first, as the later
// lines dereference the optional.
QString OffsetText(const std::optional<long>& offset) {
    if (!offset) return CheckWords::tr("clock holds no valid time");
    if (*offset == 0) return CheckWords::tr("clock on time");
    return CheckWords::tr("clock %1%2 s").arg(*offset > 0 ? "+" : "").arg(*offset);
}

}  // namespace

void RunCheck(Context& c) {
    // Set before the panel is asked, so the key is in the JSON even when the check fails and
    // returns early; success overwrites it with true further down.
    c.report.json.insert("answers", false);
    const jobs::PanelCheck check = jobs::CheckPanel(c.engine, c.Control(), std::time(nullptr));
    if (check.failure) return c.Fail(FailureOf(c.Who(), *check.failure));
    const site::PanelHealth& h = check.health;

    QStringList faults;
    QJsonArray meters;
    QStringList meterTexts;
    for (const std::string& f : h.faults)
        faults << QString::fromStdString(f);
    // Meter numbers are kept twice, as numbers for the JSON array and as text for the line people
    // read.
    for (const int m : h.meterErrors) {
        meters.append(m);
        meterTexts << QString::number(m);
    }
    const QString none = CheckWords::tr("none");
    c.report.output << CheckWords::tr("%1: answers; faults: %2; meter errors: %3%4; %5")
                           .arg(c.Who(), faults.isEmpty() ? none : faults.join(", "),
                                meterTexts.isEmpty() ? none : meterTexts.join(", "),
                                h.commErrors ? CheckWords::tr(" (communication error flag set)")
                                             : QString(),
                                OffsetText(h.clockOffset));
    c.report.json.insert("answers", true);
    c.report.json.insert("faults", QJsonArray::fromStringList(faults));
    c.report.json.insert("meterErrors", meters);
    c.report.json.insert("commErrors", h.commErrors);
    // An unreadable clock becomes JSON null, not 0, so a script can tell it from a clock that is
    // on time.
    c.report.json.insert("clockOffsetSeconds", h.clockOffset
                                                   ? QJsonValue(static_cast<double>(*h.clockOffset))
                                                   : QJsonValue());
    c.report.json.insert("attention", h.NeedsAttention());
    // The attention code is combined with the one already in the report instead of simply
    // assigned, so the choice between the two stays with WorseExit.
    if (h.NeedsAttention()) c.report.exitCode = WorseExit(c.report.exitCode, kAttention);
}

}  // namespace hb27::cli
