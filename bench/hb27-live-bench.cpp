// Benchmark: what the live values cost. Against hb27-panel-sim, a process of its own on a pty:
//   1. the whole tool's CPU while the live window polls four lines every second (window shown,
//      chart redrawn), over 20 s;
//   2. one poll of the four lines (one request, 7500 x4) at 115200 8n2: its time beside its wire
//      time, the engine's usual overhead the rest;
// and offscreen, without a panel:
//   3. the chart redrawn with 24 hours of 1 s samples for four lines (median of 20);
//   4. the memory the history takes for them, and the process's growth.
// Usage: QT_QPA_PLATFORM=offscreen hb27-live-bench [PATH-TO-hb27-panel-sim [chart]]
// ("chart": only 3 and 4)

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "jobs/Polling.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"
#include "live/LiveValues.h"
#include "ui/Application.h"
#include "ui/Messages.h"

namespace {

using namespace std::chrono;

// Stands in for the real message boxes: nothing appears and nothing waits for a click. AskOkCancel
// answers every question with OK, so a run without a user can't stall on one.
class NoMessages final : public hb27::Messages {
public:
    void Show(const QString&, const QString&, hb27::MessageIcon) override {}
    bool AskOkCancel(const QString&, const QString&, hb27::MessageIcon) override { return true; }
    void ShowDetailed(const QString&, const QString&, hb27::MessageIcon, const QString&) override {}
};

// User plus system time of this process, summed over all its threads. The simulator runs as a
// process of its own, so RUSAGE_SELF leaves its work out. Seconds and microseconds are added
// separately: 1 s + 0 s and 250000 us + 50000 us give 1.3.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident memory in kB as Linux reports it. substr(6) drops the six characters of "VmRSS:", and
// stol skips the blanks before the number and stops at the unit behind it. Without such a line the
// result is 0.
long RssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// hb27-panel-sim on a pty of its own, its four lines showing 7500..7503, which move.
pid_t StartPanel(const std::string& program, const std::string& link, const char* baud) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The speed given here has to match the baudIndex the caller sets on its link. The closing
        // nullptr ends the argument list, which execl requires.
        execl(program.c_str(), program.c_str(), "--link", link.c_str(), "--baud", baud, "--delay",
              "0", "--control", "none", "4006=5", "4007=1", "4008=0", "4010=5", "4011=1", "4012=1",
              "4014=5", "4015=1", "4016=2", "4018=5", "4019=1", "4020=3", "--signal",
              "7500=sine:50:10:30:0.5", "--signal", "7501=ramp:0:100:60", "--signal",
              "7502=step:0:1:10", "--signal", "7503=sine:0:1:5", nullptr);
        // Reached only when execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the parent.
        _exit(127);
    }
    // The link path appears once the simulator has its pty, so the wait ends early in the usual
    // case and after 100 x 50 ms = 5 s at the latest. exists() follows symbolic links, so one
    // whose target is missing doesn't count.
    for (int i = 0; i < 100 && !std::filesystem::exists(link); ++i)
        std::this_thread::sleep_for(50ms);
    return pid;
}

void StopPanel(pid_t pid) {
    kill(pid, SIGTERM);
    // Blocks until the simulator has ended and collects its exit status, so no zombie stays behind
    // and its files are no longer in use when main removes the directory.
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    hb27::Application app(argc, argv);
    const std::string sim = argc > 1 ? argv[1] : HB27_PANEL_SIM;
    // The process id in the name keeps two runs at the same time from sharing port links.
    const std::string dir =
        std::filesystem::temp_directory_path() / ("hb27-live-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    NoMessages messages;

    // The mode is the second argument, so a simulator path has to come before "chart" even though
    // no simulator is started then.
    const bool chartOnly = argc > 2 && std::string(argv[2]) == "chart";
    // 1. CPU at 1 s.
    if (!chartOnly) {
        const pid_t panel = StartPanel(sim, dir + "/COM1", "9600");
        // Set before anything opens the port, so that COM1 leads to the simulator's pty.
        setenv("HB27_COM1", (dir + "/COM1").c_str(), 1);
        hb27::Link link;
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        hb27::LiveValuesWindow live(link, messages);
        live.IntervalBox->setValue(1.0);
        live.show();
        QTest::qWait(2000);  // settled: the setup read, the first polls
        // Both baselines are taken after the settling time, so opening the window and reading the
        // setup count neither as CPU nor as polls.
        const double cpu0 = CpuSeconds();
        const int polls0 = live.poller().Polls();
        QElapsedTimer wall;
        wall.start();
        {
            // The program's own event loop, which sleeps until something is due (QTest::qWait
            // would wake every 10 ms and count its own wakes).
            QEventLoop loop;
            // A default (coarse) timer may be off by 5 %, which is a whole second here. The
            // percentage is still worked out from the measured wall time, not from the nominal 20
            // s.
            QTimer::singleShot(20000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // With 0.1 s of CPU over 20.0 s the line reports 0.50 % of a core. Since all threads
        // count, the figure could pass 100 %.
        const double cpu = CpuSeconds() - cpu0;
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        std::printf(
            "1. polling every 1 s, window shown: %d polls in %.1f s, CPU %.3f s = %.2f %% of a "
            "core\n",
            live.poller().Polls() - polls0, seconds, cpu, 100.0 * cpu / seconds);
        // The window that polls goes first, then the port, and the simulator last, so no poll runs
        // into a closed port or a line without a panel.
        live.close();
        hb27::ClosePort(link);
        StopPanel(panel);
    }

    // 2. One poll at 115200.
    if (!chartOnly) {
        const pid_t panel = StartPanel(sim, dir + "/COM2", "115200");
        setenv("HB27_COM2", (dir + "/COM2").c_str(), 1);
        hb27::Link link;
        link.settings.portIndex = 1;
        link.settings.frameFormatIndex = 1;
        // Takes the last entry of the baud table, which has to be the 115200 the simulator was
        // started with.
        link.settings.baudIndex = static_cast<std::uint8_t>(hb27::BaudRates.size() - 1);
        hb27::EnsurePortOpen(link);
        // The engine keeps a pointer to this image, so it is declared first and outlives the
        // engine.
        hb27::RegisterImage polled;
        hb27::Engine engine(link);
        engine.options.store = &polled;
        // A retry would put a second request inside one timed poll and blur the figure.
        engine.options.retries = 0;
        // Has to run before PolledRegisters, which works out what to poll from the setup this read
        // leaves in the store.
        hb27::jobs::ReadLineSetup(engine);
        const auto registers = hb27::jobs::PolledRegisters(polled, {});
        const auto ranges = hb27::jobs::PollRanges(registers);
        std::vector<double> ms;
        // 300 polls, one every 200 ms, take about a minute.
        for (int i = 0; i < 300; ++i) {
            const auto start = steady_clock::now();
            const auto r = hb27::jobs::PollOnce(engine, ranges, registers);
            ms.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
            if (!r.Ok()) std::printf("   poll %d failed\n", i);
            // Sleeps only for what is left of the 200 ms, so polls start at an even pace: after a
            // 30 ms poll it sleeps 170 ms. If a poll takes longer than that, the duration is
            // negative and sleep_for returns at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(200) -
                                        duration_cast<milliseconds>(steady_clock::now() - start));
        }
        std::sort(ms.begin(), ms.end());
        // Eight bytes go out; 5 bytes of framing and four values of 4 bytes, 21 in all, come back.
        // The sum holds for a single request covering four lines, which is why the number of
        // ranges is printed beside it.
        const double wire =
            duration<double, std::milli>(engine.WireTime(8) + engine.WireTime(5 + 4 * 4)).count();
        // With 300 sorted times, the median is entry 150 and the 95th percentile entry 285.
        std::printf(
            "2. one poll of four lines (%zu request(s), 7500 x%d) at 115200 8n2, every 0.2 s: "
            "median %.3f ms, 95th %.3f ms; wire time %.3f ms, the rest %.3f ms\n",
            ranges.size(), ranges.empty() ? 0 : ranges[0].count, ms[ms.size() / 2],
            ms[ms.size() * 95 / 100], wire, ms[ms.size() / 2] - wire);
        hb27::ClosePort(link);
        StopPanel(panel);
    }

    // 3 and 4. A day of samples.
    {
        const long rss0 = RssKb();
        hb27::History history;
        // Starting a day back puts the last sample at about the present, so the "last hour" span
        // has data to show.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() - 86400LL * 1000;
        // 86400 seconds x 4 lines = 345600 samples, added in rising time order. Every 600th second
        // is a gap, 144 per line, so the chart also has broken curves to draw. The rest swing
        // between 40 and 60, each line shifted in phase by its register number.
        for (int i = 0; i < 86400; ++i)
            for (int reg = 7500; reg < 7504; ++reg)
                history.Add(reg, start + i * 1000LL,
                            i % 600 == 0 ? hb27::History::kGap
                                         : static_cast<float>(50 + 10 * std::sin(i / 300.0 + reg)));
        // Read before the chart exists, so the growth is the history's and not the widget's.
        const long rss1 = RssKb();
        hb27::TrendChart chart;
        chart.resize(900, 400);
        chart.SetCurves({{7500, "I", true, 40, 60}, {7501, "II"}, {7502, "III"}, {7503, "IV"}});
        chart.SetSpan(hb27::TrendChart::Span::All);
        chart.show();
        // Lets the events of showing the chart run first, so they don't land in the first timed
        // redraw.
        QTest::qWait(100);
        for (const auto span : {hb27::TrendChart::Span::All, hb27::TrendChart::Span::Hour}) {
            chart.SetSpan(span);
            std::vector<double> ms;
            for (int i = 0; i < 20; ++i) {
                QElapsedTimer t;
                t.start();
                chart.Redraw(history);
                // repaint() paints before it returns, whereas update() would only queue the
                // painting and leave it out of the timing.
                chart.repaint();
                ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            }
            // Sorting puts the median at entry 10 of 20 and the worst time at the back.
            std::sort(ms.begin(), ms.end());
            std::printf(
                "3. redraw, 24 h x 4 lines of 1 s samples, span %s: median %.1f ms, worst %.1f ms, "
                "%d points drawn\n",
                span == hb27::TrendChart::Span::All ? "all" : "last hour", ms[ms.size() / 2],
                ms.back(), chart.Drawn());
        }
        std::printf(
            "4. history: %zu samples, %.1f MB (limit %zu samples, %.1f MB); process grew %.1f MB\n",
            history.Total(), history.Bytes() / 1e6, history.Limit(),
            history.Limit() * sizeof(hb27::Sample) / 1e6, (rss1 - rss0) / 1024.0);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
