// doctor: the line doctor on one panel's line (jobs/Doctor.h): the steps as they run, then the
// findings, each a cause with its evidence and what to do; --json gives them as data.

#include <QCoreApplication>
#include <QJsonArray>

#include <cstdio>
#include <mutex>

#include "cli/PanelCommands.h"
#include "jobs/Doctor.h"
#include "lang/Language.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct DoctorCliWords {
    // Gives the struct its own tr(), since the functions here belong to no QObject; the struct's
    // name is the context the translations are looked up under, so renaming it loses them.
    Q_DECLARE_TR_FUNCTIONS(DoctorCliWords)
};

// The settings as hb27ctl names them: its options.
std::string OptionName(jobs::DoctorSetting setting) {
    switch (setting) {
        case jobs::DoctorSetting::AnswerBudget:
            return "--timeout";
        case jobs::DoctorSetting::Echo:
            return "--echo";
        case jobs::DoctorSetting::Port:
            return "--port";
        case jobs::DoctorSetting::Address:
            return "--address";
        case jobs::DoctorSetting::Format:
            return "--format";
        case jobs::DoctorSetting::Speed:
            return "--baud";
    }
    return {};
}

// One of the doctor's texts in the installed language, with OptionName handed in as the way to
// name a setting: advice about the answer budget then speaks of --timeout, the option the user can
// type.
QString Words(const jobs::DoctorText& text) {
    return QString::fromStdString(jobs::DoctorWords(text, InstalledFrameWords(), OptionName));
}

// The steps are told as they run, whichever port's thread runs them: one whole line at a time.
void PrintNow(const QString& line) {
    // Static, so that all callers share one lock; a mutex made per call would keep no other thread
    // out.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    // The newline joins the text before the write, so that line and ending go out in one fwrite
    // under the lock.
    const QByteArray b = (line + '\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stdout);
    // Into a pipe stdout is buffered, and without the flush the steps could appear only when the
    // run is over.
    std::fflush(stdout);
}

// The verdict's word in the JSON, left untranslated so that a script can compare it whatever the
// language. Cancelled breaks out of the switch to the last return.
const char* VerdictKey(jobs::DoctorVerdict verdict) {
    switch (verdict) {
        case jobs::DoctorVerdict::Healthy:
            return "healthy";
        case jobs::DoctorVerdict::FoundCause:
            return "found-cause";
        case jobs::DoctorVerdict::NothingHeard:
            return "nothing-heard";
        case jobs::DoctorVerdict::Cancelled:
            break;
    }
    return "cancelled";
}

// A fix as data: "kind" tells the reader which other keys to expect. Format and speed are held as
// indexes into the PC's tables and are given here as the format's text and the baud number, so the
// JSON does not depend on the tables' order.
QJsonObject FixJson(const jobs::DoctorFix& fix) {
    switch (fix.kind) {
        case jobs::DoctorFix::Kind::AnswerBudget:
            return {{"kind", "answer-budget"},
                    {"timeoutMs", static_cast<int>(fix.answerBudget.count())}};
        case jobs::DoctorFix::Kind::Settings:
            return {{"kind", "settings"},
                    {"address", fix.address},
                    {"format", QString::fromLatin1(FrameFormatText(fix.frameFormatIndex))},
                    {"baud", static_cast<int>(BaudOfIndex(fix.baudIndex))}};
        case jobs::DoctorFix::Kind::DropEcho:
            return {{"kind", "echo"}, {"echo", fix.dropEcho ? "on" : "off"}};
    }
    return {};
}

// "cause" is a fixed key for programs; line, evidence and action are sentences in the installed
// language and change with it.
QJsonObject FindingJson(const jobs::DoctorFinding& f) {
    QJsonObject o{{"cause", QString::fromLatin1(jobs::CauseKey(f.cause))},
                  {"line", Words(f.line)},
                  {"evidence", Words(f.evidence)},
                  {"action", Words(f.action)},
                  {"advisory", f.advisory}};
    // The key is there only when the finding carries a fix, so a reader has to test for it.
    if (f.fix) o.insert("fix", FixJson(*f.fix));
    return o;
}

// Maps the verdict to the process's exit code. RunDoctorCommand compares the result with
// kInterrupted to tell a cancelled run from a finished one.
int ExitOf(jobs::DoctorVerdict verdict) {
    switch (verdict) {
        case jobs::DoctorVerdict::Healthy:
            return kDone;
        case jobs::DoctorVerdict::FoundCause:
            return kDoctorFound;
        case jobs::DoctorVerdict::NothingHeard:
            return kDoctorNothing;
        case jobs::DoctorVerdict::Cancelled:
            break;
    }
    return kInterrupted;
}

}  // namespace

void RunDoctorCommand(Context& c) {
    // The steps go straight to standard output, past the report, so they are held back with
    // --json, where they would break up the document, and with --quiet.
    const bool tell = !c.options.json && !c.options.quiet;
    const QString who = c.Who();
    jobs::DoctorOptions options;
    options.askDespiteMaster = c.options.doctorDespiteMaster;
    // The doctor judges replies against the budget the other commands would wait.
    c.link.answerBudget = c.engine.options.answerBudget;
    // One below the first index, so that step 0 counts as new and is told.
    int lastStep = -1;
    jobs::DoctorControl control{
        &c.cancel,
        [&](const jobs::DoctorProgress& p) {
            c.ShowProgress(who + ": " + Words(p.words));
            // The callback may come again within a step with new words. The progress line above
            // follows each call, but a step is printed once, when its index first differs from the
            // last one told; Done is no step to announce.
            if (!tell || p.stepIndex == lastStep || p.step == jobs::DoctorStep::Done) return;
            lastStep = p.stepIndex;
            c.ShowProgress({});
            // The index counts from 0 and people from 1: stepIndex 0 is told as step 1.
            PrintNow(DoctorCliWords::tr("%1: step %2 of %3: %4")
                         .arg(who)
                         .arg(p.stepIndex + 1)
                         .arg(jobs::kDoctorSteps)
                         .arg(Words(p.words)));
        },
        {}};
    const jobs::DoctorReport r = jobs::RunDoctor(c.link, options, control);
    c.ShowProgress({});
    c.link.journal.TakeLate();  // the doctor's own finding says it

    // Each finding goes both into the JSON and into the report's lines. This comes before the test
    // for a cancelled run, so what was found up to then is kept.
    QJsonArray findings;
    for (const jobs::DoctorFinding& f : r.findings) {
        findings.append(FindingJson(f));
        c.report.output << QStringLiteral("%1: %2: %3")
                               .arg(who, QString::fromLatin1(jobs::CauseKey(f.cause)),
                                    Words(f.line));
        c.report.output << DoctorCliWords::tr("  evidence: %1").arg(Words(f.evidence));
        c.report.output << DoctorCliWords::tr("  what to do: %1").arg(Words(f.action));
    }
    c.report.json.insert("verdict", QString::fromLatin1(VerdictKey(r.verdict)));
    c.report.json.insert("findings", findings);
    c.report.json.insert("seconds", r.seconds);
    const int code = ExitOf(r.verdict);
    // A cancelled run is reported through Interrupted() and skips the merge below, where WorseExit
    // weighs this verdict against the code the report already holds.
    if (code == kInterrupted) return c.Interrupted();
    c.report.exitCode = WorseExit(c.report.exitCode, code);
}

// Runs the same doctor for a report: the findings come back as notes, and no step is printed, nor
// is the report or its exit code touched. The verdict is dropped, so a caller who must know
// whether the run was cancelled has to look at the cancel flag.
QList<report::DoctorNote> DoctorNotes(Context& c) {
    jobs::DoctorOptions options;
    // Set before the run, as in RunDoctorCommand, so that both judge replies by the same budget.
    c.link.answerBudget = c.engine.options.answerBudget;
    const QString who = c.Who();
    jobs::DoctorControl control{
        &c.cancel,
        [&](const jobs::DoctorProgress& p) { c.ShowProgress(who + ": " + Words(p.words)); },
        {}};
    const jobs::DoctorReport r = jobs::RunDoctor(c.link, options, control);
    c.ShowProgress({});
    c.link.journal.TakeLate();  // the doctor's own finding says it
    QList<report::DoctorNote> notes;
    for (const jobs::DoctorFinding& f : r.findings)
        notes.append({Words(f.line), Words(f.evidence), Words(f.action)});
    return notes;
}

}  // namespace hb27::cli
