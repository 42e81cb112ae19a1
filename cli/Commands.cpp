/*
 * Carries out one command on one port and collects a report for each panel. Run builds a link and
 * an engine from the options, then either runs a per-port command once, leaving the opening to it,
 * or opens the port itself and goes through the addresses in order. The command writes into its
 * report through a Context, after which Run adds port, path and exit code to the JSON. Each job
 * has its own link, so ports in separate threads do not share one.
 */
#include "cli/Commands.h"

#include "lang/Language.h"

#include "cli/CommandTable.h"
#include "cli/Context.h"
#include "cli/Words.h"
#include "link/exchange/FrameDecode.h"
#include "link/exchange/Link.h"

namespace hb27::cli {

// An unknown command also gives an empty string, so this result alone does not prove that the
// command exists.
QString CheckArguments(const Options& options) {
    const Command* command = FindCommand(options.command);
    return command && command->check ? command->check(options) : QString();
}

// Only a reference to shared is kept, so it must outlive the job.
PortJob::PortJob(const Shared& shared, QString portName, int slot, std::uint8_t portIndex)
    : shared_(shared), portName_(std::move(portName)), slot_(slot), portIndex_(portIndex) {}

std::vector<PanelReport> PortJob::Run() {
    const Options& o = shared_.options;
    const Command* command = FindCommand(o.command);
    Link link;
    Engine engine{link};
    FrameLinePrinter tracePrinter{
        stderr, [](const PortDiagnosis& d) { return PortProblemText(d).toStdString(); },
        InstalledFrameWords()};
    if (o.trace) link.observer = &tracePrinter;
    link.settings.portIndex = portIndex_;
    link.settings.frameFormatIndex = o.formatIndex;
    link.settings.baudIndex = o.baudIndex;
    if (o.timeoutMs) engine.options.answerBudget = std::chrono::milliseconds(*o.timeoutMs);
    if (o.dropEcho) link.settings.dropEcho = *o.dropEcho;
    engine.options.retries = o.retries.value_or(1);
    engine.options.cancel = &shared_.cancel;
    const QString path = QString::fromStdString(ResolvePortPath(PortNames[portIndex_]));
    // The context refers to the report and does not copy it; the report may be moved away only
    // after the context's last use.
    auto contextFor = [&](PanelReport& r) {
        return Context{.options = o,
                       .file = shared_.file,
                       .link = link,
                       .engine = engine,
                       .portName = portName_,
                       .report = r,
                       .progress = shared_.progress,
                       .slot = slot_,
                       .cancel = shared_.cancel};
    };

    // A panel heard only after its answer budget is named slow, with what to do about it.
    auto tellLate = [&](Context& c) {
        const LateAnswers late = link.journal.TakeLate();
        if (late.count == 0) return;
        c.report.errors << SlowPanelLine(c.Who(), late.slowestMs, engine.options.answerBudget);
        c.report.json.insert("slowestAnswerMs", late.slowestMs);
    };

    // Comes before OpenPort because these commands open the port themselves. The report keeps
    // address 0.
    if (command && command->perPort) {
        PanelReport r;
        r.port = portName_;
        Context c = contextFor(r);
        command->run(c);
        tellLate(c);
        r.path = path;
        r.json.insert("port", portName_);
        r.json.insert("path", path);
        r.json.insert("exitCode", r.exitCode);
        return {r};
    }

    std::vector<PanelReport> reports;
    // A failed opening does not end the run: each address still gets a report, and a command with
    // diagnosesPort still runs.
    const bool open = OpenPort(link, portIndex_, o.formatIndex, o.baudIndex) == 1;
    for (const int address : o.addresses) {
        PanelReport r;
        r.port = portName_;
        r.path = path;
        r.address = address;
        link.settings.slaveAddress = static_cast<std::uint8_t>(address);
        Context c = contextFor(r);
        // After a cancel the loop goes on, so the remaining panels are reported as interrupted
        // instead of being left out.
        if (!open && !(command && command->diagnosesPort)) {
            c.Fail(kPortFailed, PortFailureLine(portName_, link.port));
        } else if (c.Cancelled()) {
            c.Interrupted();
        } else if (command) {
            command->run(c);
            tellLate(c);
        }
        shared_.progress.Set(slot_, {});
        r.json.insert("port", portName_);
        r.json.insert("path", path);
        r.json.insert("address", address);
        // Written last, since the command may have raised the code.
        r.json.insert("exitCode", r.exitCode);
        reports.push_back(std::move(r));
    }
    ClosePort(link);
    return reports;
}

}  // namespace hb27::cli
