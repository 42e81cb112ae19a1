/*
 * Runs one command across the panels chosen from a site file and turns their results into output
 * and one exit code. RunSite loads the file, resolves the selection and refuses unusable requests
 * before a thread starts; then it gives each chosen bus a thread in RunBus. RunBus owns that bus's
 * link and engine and runs the command through a fresh Context per panel, or once for the bus when
 * the command works per port. The threads share the cancel flag and the progress line, and their
 * reports are printed after the last one has joined.
 */
#include "cli/SiteCommands.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cli/CommandTable.h"
#include "cli/Context.h"
#include "jobs/SiteCheck.h"
#include "lang/Language.h"
#include "link/exchange/FrameDecode.h"
#include "link/exchange/Link.h"
#include "site/SiteFile.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct SiteCommandsWords {
    Q_DECLARE_TR_FUNCTIONS(SiteCommandsWords)
};

void Write(std::FILE* to, const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), to);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A report and the name it goes by in the JSON document: the panel's, or a scan's bus's.
struct Named {
    QString name;
    PanelReport report;
};

// The options one panel runs with: the bus's line, the file names filled in.
Options PanelOptions(const Options& o, const site::Site& s, const site::Bus& bus,
                     const site::Panel* panel) {
    // A copy, so that names filled in for one panel do not reach the next. `panel` is null for a
    // run on the whole bus: the addresses stay as given and {panel} stays unfilled.
    Options po = o;
    po.ports = {Q(bus.port)};
    po.formatIndex = bus.formatIndex;
    po.baudIndex = bus.baudIndex;
    po.scanFormats = {bus.formatIndex};
    po.scanBauds = {bus.baudIndex};
    if (panel) po.addresses = {panel->address};
    if (o.command == "backup" && !po.arguments.isEmpty()) {
        QString& pattern = po.arguments.first();
        pattern.replace("{site}", Q(s.name));
        pattern.replace("{bus}", Q(bus.name));
        if (panel) pattern.replace("{panel}", Q(panel->name));
    }
    if (o.command == "report") {
        // The report's header names the site and the panel; its file as a backup's is named.
        po.reportSite = Q(s.name);
        if (panel) po.reportPanel = Q(panel->name);
        // For site "Plant" and panel "Boiler", "{site}-{panel}.pdf" becomes "Plant-Boiler.pdf". An
        // empty --out stays empty, which leaves the choice to the report's own OutFile.
        po.reportOut.replace("{site}", Q(s.name));
        po.reportOut.replace("{bus}", Q(bus.name));
        if (panel) po.reportOut.replace("{panel}", Q(panel->name));
    }
    return po;
}

std::vector<Named> RunBus(const Shared& shared, const site::Site& s,
                          const site::BusSelection& chosen, int slot) {
    const Options& o = shared.options;
    const site::Bus& bus = *chosen.bus;
    const Command* command = FindCommand(o.command);
    Link link;
    jobs::SetBusLine(link, bus);
    const std::uint8_t index = link.settings.portIndex;
    Engine engine{link};
    FrameLinePrinter tracePrinter{
        stderr, [](const PortDiagnosis& d) { return PortProblemText(d).toStdString(); },
        InstalledFrameWords()};
    if (o.trace) link.observer = &tracePrinter;
    if (o.timeoutMs) engine.options.answerBudget = std::chrono::milliseconds(*o.timeoutMs);
    // After SetBusLine, so that --echo, when given, has the last word for this run.
    if (o.dropEcho) link.settings.dropEcho = *o.dropEcho;
    engine.options.retries = o.retries.value_or(1);
    engine.options.cancel = &shared.cancel;
    const QString port = Q(bus.port);
    // One run of the command, its result returned under `name`. That name is also the context's
    // portName, so messages and a {port} in a report's file name carry the panel's name, while the
    // JSON "port" keeps the real one. Address 0 stands for the whole bus and is left out of the
    // JSON.
    auto run = [&](const Options& po, const QString& name, int address, bool open) {
        Named n{name, {}};
        PanelReport& r = n.report;
        r.port = port;
        r.path = port;
        r.address = address;
        Context c{.options = po,
                  .file = shared.file,
                  .link = link,
                  .engine = engine,
                  .portName = name,
                  .report = r,
                  .progress = shared.progress,
                  .slot = slot,
                  .cancel = shared.cancel};
        // A port that did not open fails each panel of the bus in turn, so none is missing from
        // the results; a command that diagnoses ports runs all the same.
        if (!open && !command->diagnosesPort)
            c.Fail(kPortFailed, PortFailureLine(port, link.port));
        else if (c.Cancelled())
            c.Interrupted();
        else
            command->run(c);
        shared.progress.Set(slot, {});
        r.json.insert("bus", Q(bus.name));
        r.json.insert("port", port);
        if (address) r.json.insert("address", address);
        r.json.insert("exitCode", r.exitCode);
        return n;
    };
    if (command->perPort) {
        const Options po = PanelOptions(o, s, bus, nullptr);
        // The port has not been opened here; `true` only keeps run() from reporting a failed open.
        return {run(po, Q(bus.name), 0, true)};
    }
    std::vector<Named> out;
    const bool open = OpenPort(link, index, bus.formatIndex, bus.baudIndex) == 1;
    for (const site::Panel* panel : chosen.panels) {
        // The panels share one open link, so the address must be set before each run; the report
        // also takes its {address} from here.
        link.settings.slaveAddress = static_cast<std::uint8_t>(panel->address);
        const Options po = PanelOptions(o, s, bus, panel);
        out.push_back(run(po, Q(panel->name), panel->address, open));
        if (!panel->notes.empty()) out.back().report.json.insert("notes", Q(panel->notes));
    }
    ClosePort(link);
    return out;
}

std::vector<std::string> StdList(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

}  // namespace

int RunSite(const Options& o, const backup::Backup* file, const std::atomic<bool>& cancel) {
    const site::LoadedSite loaded = site::LoadSite(o.site.toStdString());
    if (loaded.error) {
        Write(stderr, "hb27ctl: " + Q(loaded.error->Text()) + "\n");
        return kBadFile;
    }
    const site::Site& s = *loaded.site;
    // A plain "check" covers the whole site; naming a panel or a bus narrows it.
    const bool all =
        o.siteAll || (o.command == "check" && o.sitePanels.isEmpty() && o.siteBuses.isEmpty());
    const site::Selection chosen =
        site::Select(s, StdList(o.sitePanels), StdList(o.siteBuses), all);
    if (!chosen.error.empty()) {
        Write(stderr, "hb27ctl: " + o.site + ": " + Q(chosen.error) + "\n");
        return kUsage;
    }
    std::size_t panels = 0;
    for (const site::BusSelection& b : chosen.buses)
        panels += b.panels.size();
    // Refused before any port is opened: with {bus} alone, two panels of one bus would get the
    // same file name.
    if (o.command == "backup" && panels > 1 && !o.arguments.first().contains("{panel}")) {
        Write(stderr, "hb27ctl: " +
                          SiteCommandsWords::tr("backup of several panels: put {panel} "
                                                "in the file name, one file each") +
                          "\n");
        return kUsage;
    }
    // Without --out the default PDF name passes, since its {port} is filled with the panel's name.
    if (o.command == "report" && panels > 1 && !o.reportOut.isEmpty() &&
        !o.reportOut.contains("{panel}")) {
        Write(stderr, "hb27ctl: " +
                          SiteCommandsWords::tr("report of several panels: put {panel} "
                                                "in the --out name, one file each") +
                          "\n");
        return kUsage;
    }

    Progress progress(isatty(STDERR_FILENO) && !o.quiet);
    const Shared shared{o, file, progress, cancel};
    // Sized before the threads start: each writes only its own element, so no lock is needed and
    // nothing moves under them.
    std::vector<std::vector<Named>> results(chosen.buses.size());
    {
        std::vector<std::thread> threads;
        // `i` is captured by value because the loop goes on changing it; the rest is by reference
        // and outlives the join.
        for (std::size_t i = 0; i < chosen.buses.size(); ++i)
            threads.emplace_back(
                [&, i] { results[i] = RunBus(shared, s, chosen.buses[i], static_cast<int>(i)); });
        for (std::thread& t : threads)
            t.join();
    }
    progress.Clear();

    int exitCode = kDone;
    QJsonObject byName;
    for (const auto& reports : results) {
        for (const Named& n : reports) {
            // One panel at kAttention (7) and another at kNoAnswer (3) end in 3.
            exitCode = WorseExit(exitCode, n.report.exitCode);
            // With --json standard output holds the one document alone; errors still go to
            // standard error.
            if (!o.json && !n.report.output.isEmpty())
                Write(stdout, n.report.output.join('\n') + '\n');
            for (const QString& e : n.report.errors)
                Write(stderr, "hb27ctl: " + e + "\n");
            // Inserting an existing key replaces its value, so an entry survives only if its name
            // is unique across the buses.
            byName.insert(n.name, n.report.json);
        }
    }
    if (o.json) {
        const QJsonObject doc{{"command", o.command},
                              {"site", Q(s.name)},
                              {"exitCode", exitCode},
                              {"panels", byName}};
        Write(stdout, QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)));
    }
    std::fflush(stdout);
    return exitCode;
}

}  // namespace hb27::cli
