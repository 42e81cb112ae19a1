// Benchmark: what watching the line costs a transaction. The same reads and writes run against
// the simulated panel on a pty with no observer (the monitor closed) and with one that keeps
// each record and decodes and formats it at once (more than the monitor window does: it keeps
// the record and decodes only the rows it paints), taking turns so that the machine's load falls
// on both alike. Reported per transaction: wall time and this thread's CPU time, off and on.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include "bench/Stats.h"
#include "link/exchange/FrameDecode.h"
#include "link/exchange/Link.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace {

using hb27::bench::Median;

using Clock = std::chrono::steady_clock;

// Ends the wait as soon as the whole reply is in.
class QuickWaiter final : public hb27::Waiter {
public:
    // Keeps only a reference, so the link has to outlive the waiter.
    explicit QuickWaiter(const hb27::Link& link) : link_(link) {}
    // Returns early only when replyComplete says so and at least replyBytes are pending; otherwise
    // it runs to the deadline. With an empty replyComplete it waits out the whole duration.
    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            if (replyComplete && replyComplete() && hb27::PendingBytes(link_) >= replyBytes) return;
            // The short sleep keeps the end of a reply from being noticed much too late, which
            // would swamp the small difference being measured, and the thread uses no CPU time
            // while asleep.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }
    // Length of the reply expected next. The main loop sets it before each transaction, as it
    // differs from kind to kind.
    int replyBytes = 0;

private:
    const hb27::Link& link_;
};

// Keeps every record, as the window does, and formats its line, as the trace does.
class KeepingObserver final : public hb27::FrameObserver {
public:
    // The oldest record is dropped beyond 20000, so memory stays bounded in long runs. chars goes
    // on counting every record, so the two totals printed at the end need not cover the same
    // records.
    void FrameSeen(const hb27::FrameRecord& record) override {
        kept.push_back(record);
        if (kept.size() > 20000) kept.pop_front();
        chars += hb27::FormatFrameLine(record).size();
    }
    std::deque<hb27::FrameRecord> kept;
    std::size_t chars = 0;
};

// Counts the calling thread alone. Work done on other threads of this process stays out of the
// figure.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// One sort of transaction to time; replyBytes is the full length of its reply, handed to
// QuickWaiter.
struct Kind {
    const char* name;
    hb27::Block block;
    bool write;
    int replyBytes;
};

}  // namespace

int main(int argc, char** argv) {
    int count = 200;
    // atoi gives 0 for text that isn't a number, and max lifts that to 1, so "--count abc" runs
    // each kind once per mode. "--count" without a number falls through to the usage text and exit
    // code 2.
    if (argc > 2 && std::string(argv[1]) == "--count")
        count = std::max(1, std::atoi(argv[2]));
    else if (argc > 1) {
        std::fputs(
            "usage: hb27-monitor-bench [--count N]\n"
            "Transactions against the simulated panel at 115200 baud 8n2, with the\n"
            "frame observer off and on, N of each kind in each mode (default 200).\n",
            stderr);
        return 2;
    }

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hb27-mbench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Like HB27_COM1 below, this has to be in the environment before the port is opened.
    setenv("HB27_LOCK_DIR", dir.c_str(), 1);
    sched_param sp{};
    sp.sched_priority = 10;
    // Real-time scheduling usually needs extra rights. Being refused is no error: the run goes on,
    // and the heading of the results says which scheduling applied.
    const bool realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;

    const std::uint8_t format = 1;                               // 8n2
    hb27::sim::Panel panel(hb27::sim::PanelComm{1, format, 9});  // code 9: 115200
    hb27::sim::LineOptions options;
    options.linkPath = (dir / "COM1").string();
    // Taken from the panel itself, so the line and the panel can't disagree about speed or format.
    options.comm = panel.Comm();
    // This delay is part of every wall time in both modes, so it drops out of the difference
    // between them.
    options.answerDelay = std::chrono::milliseconds(1);
    // The length of 3.5 characters. An 8n2 character has 11 bits (start, 8 data, 2 stop), so 3.5 x
    // 11 x 1e6 / 115200 = 334.2, cut to 334 us.
    options.minGap = std::chrono::microseconds(
        static_cast<long long>(3.5 * hb27::BitsPerCharacter(format) * 1e6 / 115200));
    hb27::sim::PanelLine line(panel, options);
    setenv("HB27_COM1", line.Path().c_str(), 1);
    // Fills the eight registers of the 32-bit read with thirds, such as 7610 / 3 = 2536.67, so the
    // replies carry real fractions.
    for (int r = 7610; r <= 7617; ++r)
        panel.SetFloat(r, static_cast<float>(r) / 3.0f);

    hb27::Link link;
    QuickWaiter waiter(link);
    link.waiter = &waiter;
    link.settings.frameFormatIndex = format;
    link.settings.baudIndex = 7;  // 115200
    if (!hb27::EnsurePortOpen(link)) {
        std::fprintf(stderr, "hb27-monitor-bench: cannot open %s\n", line.Path().c_str());
        return 1;
    }
    KeepingObserver observer;

    // The reply lengths follow from the blocks: a read returns 5 bytes plus its data, so 5 + 50 x
    // 2 = 105 and 5 + 8 x 4 = 37. A write is answered with 8 bytes however many registers it sets.
    // A new kind needs its own length, since a figure too large makes the waiter run to its
    // deadline.
    const Kind kinds[] = {
        {"read 50 x 16-bit (4300)", {4300, 50, 500}, false, 105},
        {"write 4 x 16-bit (4025)", {4025, 4, 500}, true, 8},
        {"read 8 x 32-bit (7610)", {7610, 8, 500}, false, 37},
    };
    // Index 0 holds the times without the observer, index 1 those with it.
    struct Stats {
        std::vector<double> wall[2], cpu[2];
    };
    std::vector<Stats> stats(std::size(kinds));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        for (int on = 0; on < 2; ++on) {
            // Round 0 runs off then on, round 1 on then off, and so forth. All three kinds run in
            // one mode before it switches.
            const int mode = (i % 2) ^ on;  // which goes first alternates
            link.observer = mode ? &observer : nullptr;
            for (std::size_t n = 0; n < std::size(kinds); ++n) {
                const Kind& k = kinds[n];
                waiter.replyBytes = k.replyBytes;
                // The CPU clock is read outside the wall-clock pair, so reading it adds nothing to
                // the wall time.
                const double cpu0 = CpuMs();
                const auto t0 = Clock::now();
                const bool ok = k.write
                                    ? hb27::WriteBlock(link, k.block) == hb27::WriteResult::Done
                                    : hb27::ReadBlock(link, k.block) == hb27::ReadResult::Stored;
                const double wall =
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                const double cpu = CpuMs() - cpu0;
                // A failed transaction leaves no times, only a count. The pause lets late bytes
                // arrive, and ReceiveReply then takes them off the line so that they aren't
                // mistaken for the next reply.
                if (!ok) {
                    ++failed;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    hb27::ReceiveReply(link);
                    continue;
                }
                stats[n].wall[mode].push_back(wall);
                stats[n].cpu[mode].push_back(cpu);
            }
        }
    }
    // Detached before closing, so nothing after the measurement reaches the observer. The port is
    // closed before the simulated line behind it stops.
    link.observer = nullptr;
    hb27::ClosePort(link);
    line.Stop();

    std::printf(
        "hb27-monitor-bench: %d transactions of each kind, observer off and on, 115200 "
        "baud 8n2 over a pty, %s\n\n",
        count, realtime ? "real-time scheduling" : "ordinary scheduling");
    std::printf("%-26s %9s %9s %9s   %9s %9s %9s\n", "transaction", "wall off", "wall on", "more",
                "cpu off", "cpu on", "more");
    double worst = 0;
    for (std::size_t n = 0; n < std::size(kinds); ++n) {
        const Stats& s = stats[n];
        const double wallOff = Median(s.wall[0]), wallOn = Median(s.wall[1]);
        const double cpuOff = Median(s.cpu[0]), cpuOn = Median(s.cpu[1]);
        // The largest extra over all kinds, in wall or CPU time. It starts at 0, so it stays 0 if
        // noise makes every "on" median the smaller. With +0.040 ms wall and +0.060 ms CPU it
        // becomes 0.060, which meets the goal.
        worst = std::max({worst, wallOn - wallOff, cpuOn - cpuOff});
        std::printf("%-26s %9.3f %9.3f %+9.3f   %9.3f %9.3f %+9.3f\n", kinds[n].name, wallOff,
                    wallOn, wallOn - wallOff, cpuOff, cpuOn, cpuOn - cpuOff);
    }
    std::printf("(ms per transaction, medians; %zu records kept, %zu characters formatted)\n",
                observer.kept.size(), observer.chars);
    std::printf(
        "\nmost a transaction costs more with the observer on: %.3f ms "
        "(goal: at most 0.1 ms: %s); failed transactions: %d\n",
        worst, worst <= 0.1 ? "met" : "NOT met", failed);
    fs::remove_all(dir);
    // Only failed transactions change the exit code; missing the 0.1 ms goal shows in the text
    // alone.
    return failed ? 1 : 0;
}
