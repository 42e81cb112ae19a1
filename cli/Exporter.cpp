/*
 * Serves the exporter from a second thread while the calling thread waits for the cancel flag. The
 * listen address and the optional site file are checked first, and each failure ends the run with
 * its own exit code before any thread starts. Messages go to standard error.
 */
#include "cli/Exporter.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

#include "exporter/Exporter.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ExporterWords {
    Q_DECLARE_TR_FUNCTIONS(ExporterWords)
};

void Say(const QString& text) {
    const QByteArray b = ("hb27ctl: " + text + "\n").toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

int RunExporter(const Options& o, const std::atomic<bool>& cancel) {
    std::string host = "127.0.0.1";
    int port = exporter::kDefaultPort;
    if (!o.listen.isEmpty() && !exporter::ParseListen(o.listen.toStdString(), host, port)) {
        Say(ExporterWords::tr("--listen %1: give ADDR:PORT, e.g. 127.0.0.1:9727").arg(o.listen));
        return kUsage;
    }
    std::optional<site::Site> site;
    if (!o.site.isEmpty()) {
        site::LoadedSite loaded = site::LoadSite(o.site.toStdString());
        if (loaded.error) {
            Say(QString::fromStdString(loaded.error->Text()));
            return kBadFile;
        }
        site = std::move(loaded.site);
    }
    exporter::Exporter e(std::move(site));
    // Negative means failure; otherwise the port bound, which the message below shows instead of
    // the one asked for.
    const int bound = e.Bind(host, port);
    if (bound < 0) {
        Say(ExporterWords::tr("cannot listen on %1:%2 (in use, or not an address of this "
                              "machine?)")
                .arg(QString::fromStdString(host))
                .arg(port));
        return kPortFailed;
    }
    Say(ExporterWords::tr("exporter listening on %1:%2")
            .arg(QString::fromStdString(host))
            .arg(bound));
    std::thread server([&e] { e.Serve(); });
    // The flag is polled, so a stop is noticed within about 100 ms.
    while (!cancel.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stop comes before join, which waits until Serve returns.
    e.Stop();
    server.join();
    return kDone;
}

}  // namespace hb27::cli
