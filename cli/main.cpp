// hb27ctl: finds, reads, backs up, restores and clones display panels from the command line.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>

#include <unistd.h>

#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PanelCommands.h"
#include "cli/SiteCommands.h"
#include "lang/Language.h"
#include "link/Version.h"
#include "link/exchange/Port.h"
#include "link/panel/LinkSettings.h"
#include "ports/PortDirectory.h"

namespace {

// This file's words, for the translations.
struct CtlMainWords {
    Q_DECLARE_TR_FUNCTIONS(CtlMainWords)
};

std::atomic<bool> interrupted{false};

void OnSignal(int) {
    interrupted = true;
}

// Ctrl+C and SIGTERM end the run between two exchanges, so the ports close and unlock.
void CatchSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait in poll() ends at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void Out(const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stdout);
}

void Err(const QString& text) {
    const QByteArray b = ("hb27ctl: " + text + "\n").toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stderr);
}

// The report lays out text in the system's fonts, which takes a QGuiApplication; hb27ctl
// shows no window, so its platform is the offscreen one.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "report") continue;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// A restore or diff checks the whole file before any panel is asked: the file, or the exit code
// of a file that will not do.
std::variant<hb27::backup::Backup, int> FileOfCommand(const hb27::cli::Options& o) {
    using namespace hb27::cli;
    if (!FindCommand(o.command)->readsFile) return hb27::backup::Backup{};
    const QString path = o.arguments.first();
    const hb27::backup::Loaded loaded = hb27::backup::LoadFile(path);
    QList<hb27::backup::Problem> problems = loaded.problems;
    if (loaded.backup) problems = hb27::backup::CheckForRestore(*loaded.backup, o.withComm);
    if (problems.isEmpty()) return *loaded.backup;
    // The first line says it all; any further problems follow, one a line.
    Err(path + ": " + CtlMainWords::tr("%1 (nothing written)").arg(problems.first().Text()));
    for (qsizetype i = 1; i < problems.size(); ++i)
        Err(path + ": " + problems[i].Text());
    return kBadFile;
}

// Every port gets one of the eight "COMn" names the link opens: COMn keeps its own (and its
// HB27_COMn), a device path takes a free one for this run. Empty when a COMn is given twice.
std::optional<std::vector<std::uint8_t>> PortIndices(const hb27::cli::Options& o) {
    std::vector<std::uint8_t> indices(o.ports.size(), 0xFF);
    std::vector<bool> taken(hb27::PortNames.size(), false);
    for (std::size_t i = 0; i < static_cast<std::size_t>(o.ports.size()); ++i) {
        for (std::size_t n = 0; n < hb27::PortNames.size(); ++n) {
            if (o.ports[i].compare(QLatin1String(hb27::PortNames[n]), Qt::CaseInsensitive) == 0) {
                if (taken[n]) {
                    Err(CtlMainWords::tr("--port %1 given twice").arg(o.ports[i]));
                    return std::nullopt;
                }
                indices[i] = static_cast<std::uint8_t>(n);
                taken[n] = true;
            }
        }
    }
    // A COMn leads where it leads in the windows: HB27_COMn, else the device chosen there, else
    // (COM1) the one USB adapter plugged in, else /dev/ttyS<n-1>.
    hb27::SystemDevices devices;
    hb27::PortBindings bindings(hb27::PortBindings::DefaultFile());
    const hb27::PortDirectory directory(devices, bindings);
    for (std::size_t i = 0; i < static_cast<std::size_t>(o.ports.size()); ++i) {
        if (indices[i] == 0xFF) continue;
        const std::string variable = std::string("HB27_") + hb27::PortNames[indices[i]];
        const char* given = std::getenv(variable.c_str());
        if (given && *given) continue;
        const QString path = directory.Resolve(indices[i], devices.Devices()).path;
        setenv(variable.c_str(), path.toLocal8Bit().constData(), 1);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(o.ports.size()); ++i) {
        if (indices[i] != 0xFF) continue;
        std::size_t n = 0;
        while (taken[n])
            ++n;
        taken[n] = true;
        indices[i] = static_cast<std::uint8_t>(n);
        const std::string variable = std::string("HB27_") + hb27::PortNames[n];
        setenv(variable.c_str(), o.ports[i].toLocal8Bit().constData(), 1);
    }
    return indices;
}

// Each port in a thread of its own, its panels one at a time.
std::vector<std::vector<hb27::cli::PanelReport>> RunPorts(
    const hb27::cli::Options& o, hb27::backup::Backup& file,
    const std::vector<std::uint8_t>& indices) {
    using namespace hb27::cli;
    Progress progress(isatty(STDERR_FILENO) && !o.quiet);
    const Shared shared{o, &file, progress, interrupted};
    std::vector<std::vector<PanelReport>> results(o.ports.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < static_cast<std::size_t>(o.ports.size()); ++i) {
        threads.emplace_back([&, i] {
            try {
                PortJob job(shared, o.ports[i], static_cast<int>(i), indices[i]);
                results[i] = job.Run();
            } catch (const std::exception& e) {
                PanelReport r;
                r.port = o.ports[i];
                r.exitCode = kNoAnswer;
                r.errors << CtlMainWords::tr("%1: unexpected error: %2").arg(o.ports[i], e.what());
                results[i] = {r};
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    progress.Clear();
    return results;
}

// What the panels said, in text or as one JSON document; the worst exit code of them.
int Print(const hb27::cli::Options& o,
          const std::vector<std::vector<hb27::cli::PanelReport>>& results) {
    using namespace hb27::cli;
    int exitCode = kDone;
    QJsonArray panels;
    for (const auto& reports : results) {
        for (const PanelReport& r : reports) {
            exitCode = WorseExit(exitCode, r.exitCode);
            if (!o.json && !r.output.isEmpty()) Out(r.output.join('\n') + '\n');
            for (const QString& e : r.errors)
                Err(e);
            panels.append(r.json);
        }
    }
    if (o.json) {
        const QJsonObject doc{{"command", o.command}, {"exitCode", exitCode}, {"panels", panels}};
        Out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)));
    }
    std::fflush(stdout);
    return exitCode;
}

int Run(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName("hb27ctl");
    QCoreApplication::setApplicationVersion(HB27_VERSION);
    using namespace hb27::cli;
    // One language for the run, English unless --lang says otherwise; known before anything is
    // said, --help and the complaints about the command line included.
    InstallLanguage(app, LanguageAsked(QCoreApplication::arguments()));

    const Parsed parsed = ParseCommandLine(QCoreApplication::arguments());
    if (!parsed.options) {
        if (!parsed.output.isEmpty()) Out(parsed.output);
        if (!parsed.error.isEmpty()) Err(parsed.error);
        return parsed.exitCode;
    }
    const Options& o = *parsed.options;
    if (const QString error = CheckArguments(o); !error.isEmpty()) {
        Err(error);
        return kUsage;
    }

    // A report of a backup file asks no panel.
    if (const std::optional<PanelReport> r = ReportOfFile(o)) {
        if (!r->output.isEmpty()) Out(r->output.join('\n') + '\n');
        for (const QString& e : r->errors)
            Err(e);
        return r->exitCode;
    }
    auto checked = FileOfCommand(o);
    if (const int* failed = std::get_if<int>(&checked)) return *failed;
    hb27::backup::Backup& file = std::get<hb27::backup::Backup>(checked);
    CatchSignals();
    if (const auto own = FindCommand(o.command)->own) return own(o, interrupted);
    // A site file names the ports, lines and addresses itself.
    if (!o.site.isEmpty()) return RunSite(o, &file, interrupted);
    const std::optional<std::vector<std::uint8_t>> indices = PortIndices(o);
    if (!indices) return kUsage;
    return Print(o, RunPorts(o, file, *indices));
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb27ctl: unexpected error: %s\n", e.what());
        return hb27::cli::kNoAnswer;
    }
}
