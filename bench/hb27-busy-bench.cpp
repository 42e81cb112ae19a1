// Benchmark of how alive the windows stay during a transaction: the slave devices screen's read
// ("Leer configuración": 4003 x 3, then 4300 x 50, each with its fixed wait) at 2400 baud 8n2
// against the simulated panel on a pty, with the windows' waiter and with a plain sleep.
//
// A 1 ms timer ticks whenever the event loop runs; the longest time between two ticks (or
// between the click and the first tick, or the last tick and the end of the handler) is the
// longest the windows could not paint or answer. Goal: 20 ms or less with the windows' waiter.
// (A zero-interval timer would keep a core busy, and under real-time scheduling the kernel then
// stops the process for 50 ms each second: a gap of the measurement's own making.)
//
// Usage: QT_QPA_PLATFORM=offscreen hb27-busy-bench [--count N] [--no-realtime]
// As root it runs with real-time scheduling (the simulated panel's thread too), so that other
// work on the machine does not show as gaps; --no-realtime leaves it out.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "link/exchange/Link.h"
#include "screens/SlaveDevicesScreen.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "ui/BusyWaiter.h"
#include "ui/Messages.h"

namespace {

class CountingMessages final : public hb27::Messages {
public:
    void Show(const QString& text, const QString&, hb27::MessageIcon) override {
        ++shown;
        last = text;
    }
    bool AskOkCancel(const QString&, const QString&, hb27::MessageIcon) override { return true; }
    int shown = 0;
    QString last;
};

// Ticks every millisecond the event loop runs and keeps the longest time between two ticks. A timer
// of a plain object, not a QTimer: the waiter holds back only QTimers' ticks.
class LoopProbe final : public QObject {
public:
    void Start() {
        longest = 0;
        passes = 0;
        clock.start();
        last = 0;
        id = startTimer(1, Qt::PreciseTimer);
    }
    void Stop() {
        killTimer(id);
        longest = std::max(longest, clock.nsecsElapsed() - last);
    }
    qint64 longest = 0;  // nanoseconds
    long passes = 0;

protected:
    void timerEvent(QTimerEvent*) override {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++passes;
    }

private:
    QElapsedTimer clock;
    qint64 last = 0;
    int id = 0;
};

double Ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int count = 5;
    bool wantRealtime = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--count" && i + 1 < argc) count = std::atoi(argv[++i]);
        if (std::string(argv[i]) == "--no-realtime") wantRealtime = false;
    }
    bool realtime = false;
    if (wantRealtime) {  // before any thread starts, so that they all inherit it
        sched_param sp{};
        sp.sched_priority = 10;
        realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    }
    QApplication app(argc, argv);

    // The panel at 2400 baud 8n2 on a pty of its own, as the tool's COM1.
    char folder[] = "/tmp/hb27-busy-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/COM1";
    hb27::sim::Panel panel(hb27::sim::PanelComm{1, 1, 0});
    hb27::sim::LineOptions options;
    options.linkPath = path;
    options.comm = panel.Comm();
    hb27::sim::PanelLine line(panel, options);
    setenv("HB27_COM1", path.c_str(), 1);

    hb27::Link link;
    link.settings.frameFormatIndex = 1;
    link.settings.baudIndex = 0;  // 2400
    CountingMessages messages;
    hb27::SlaveDevicesScreen form(link, messages);
    form.show();
    QCoreApplication::processEvents();

    hb27::BusyWaiter busy;
    hb27::SleepingWaiter sleeping;
    struct Row {
        const char* name;
        hb27::Waiter* waiter;
    } rows[] = {{"windows' waiter", &busy}, {"plain sleep", &sleeping}};

    std::printf("slave devices read (4003 x 3, 4300 x 50) at 2400 baud 8n2, %d runs each, %s\n",
                count, realtime ? "real-time scheduling" : "ordinary scheduling");
    std::printf("%-16s %12s %14s %14s %10s %8s\n", "waiter", "read ms", "longest gap", "median gap",
                "ticks", "failed");
    for (const Row& row : rows) {
        link.waiter = row.waiter;
        std::vector<double> gaps, durations;
        long passes = 0;
        const int failedBefore = messages.shown;
        for (int run = 0; run < count; ++run) {
            LoopProbe probe;
            QElapsedTimer timer;
            probe.Start();
            timer.start();
            form.Read();
            durations.push_back(Ms(timer.nsecsElapsed()));
            probe.Stop();
            gaps.push_back(Ms(probe.longest));
            passes += probe.passes;
            QCoreApplication::processEvents();
        }
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-16s %12.1f %11.2f ms %11.2f ms %10ld %8d\n", row.name,
                    durations.empty() ? 0.0 : durations.back(), sorted.back(),
                    sorted[sorted.size() / 2], passes / std::max(count, 1),
                    messages.shown - failedBefore);
    }
    hb27::ClosePort(link);
    std::filesystem::remove_all(folder);
    return 0;
}
