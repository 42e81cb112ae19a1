// Benchmark of the tool's transactions against the simulated panel on a pty, and of the CRC.
//
// The simulated panel keeps the line's timing: it takes a request as heard after its time on the
// wire and 3.5 characters of silence, waits its answer delay, and hands over the reply one
// character time per byte. So no exchange can end sooner than
//     wire(request) + 3.5 characters + answer delay + wire(reply)
// and what a transaction takes beyond that floor is the tool's overhead: building and sending
// the request, noticing the reply, checking it and storing it. The fixed waits of the screens are
// not slept here: the waiter ends as soon as the reply is complete and records how long it waited.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include "bench/Stats.h"
#include "link/exchange/Link.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace {

using hb27::bench::Median;
using hb27::bench::Percentile;

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Waits until the whole reply is in (the tool's test is satisfied one byte earlier, which would
// leave the last byte to spoil the next transaction), or the whole fixed wait when it never is.
class MeasuringWaiter final : public hb27::Waiter {
public:
    explicit MeasuringWaiter(const hb27::Link& link) : link_(link) {}

    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override {
        const auto start = Clock::now();
        const auto end = start + duration;
        complete = false;
        while (Clock::now() < end) {
            if (replyComplete && replyComplete() && hb27::PendingBytes(link_) >= replyBytes) {
                complete = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        waited = Clock::now() - start;
    }

    int replyBytes = 0;  // the length of the reply awaited
    bool complete = false;
    Clock::duration waited{};

private:
    const hb27::Link& link_;
};

struct Kind {
    const char* name;
    hb27::Block block;
    bool write;
    int requestBytes;
    int replyBytes;
};

int Usage() {
    std::fputs(
        "usage: hb27-bench [--count N] [--baud RATE] [--delay MS] [--no-realtime]\n"
        "Runs the tool's transactions against the simulated panel on a pty (115200 baud 8n2 by\n"
        "default, 200 of each) and reports the overhead per transaction beyond the line's own\n"
        "time, and the CRC's throughput. It runs with real-time scheduling where it may (as\n"
        "root), so that other work on the machine does not show up as overhead.\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 200;
    std::uint32_t baud = 115200;
    int delayMs = 3;
    bool wantRealtime = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-realtime") {
            wantRealtime = false;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const int value = std::atoi(argv[++i]);
        if (arg == "--count" && value > 0) {
            count = value;
        } else if (arg == "--baud" && value > 0) {
            baud = static_cast<std::uint32_t>(value);
        } else if (arg == "--delay" && value >= 0) {
            delayMs = value;
        } else {
            return Usage();
        }
    }
    const auto baudIndex = std::find(hb27::BaudRates.begin(), hb27::BaudRates.end(), baud);
    if (baudIndex == hb27::BaudRates.end()) return Usage();
    std::uint8_t speedCode = 0;
    while (hb27::sim::BaudOfSpeedCode(speedCode) != baud)
        ++speedCode;

    // The panel on a pty of its own, in a folder of its own; the tool's COM1 leads there.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hb27-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HB27_LOCK_DIR", dir.c_str(), 1);
    const std::uint8_t format = 1;  // 8n2
    const double charUs = hb27::BitsPerCharacter(format) * 1e6 / baud;

    // On a busy machine the wake-ups of the panel's thread and of the waiter come late by a time
    // slice or more, which would be measured as overhead. Real-time scheduling (where allowed)
    // keeps the machine's other work out of the figures; the panel's thread inherits it.
    bool realtime = false;
    if (wantRealtime) {
        sched_param sp{};
        sp.sched_priority = 10;
        realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    }
    hb27::sim::Panel panel(hb27::sim::PanelComm{1, format, speedCode});
    hb27::sim::LineOptions options;
    options.linkPath = (dir / "COM1").string();
    options.comm = panel.Comm();
    options.answerDelay = std::chrono::milliseconds(delayMs);
    // Frames end by 3.5 characters of silence, as at a real RTU slave (the tool writes each
    // request in one piece, so the pty needs no wider margin).
    options.minGap = std::chrono::microseconds(static_cast<long long>(3.5 * charUs));
    hb27::sim::PanelLine line(panel, options);
    setenv("HB27_COM1", line.Path().c_str(), 1);
    for (int r = 4300; r <= 4349; ++r)
        panel.SetRegister(r, static_cast<std::uint32_t>(r * 7));
    for (int r = 7610; r <= 7617; ++r)
        panel.SetFloat(r, static_cast<float>(r) / 3.0f);

    hb27::Link link;
    MeasuringWaiter waiter(link);
    link.waiter = &waiter;
    link.settings.frameFormatIndex = format;
    link.settings.baudIndex = static_cast<std::uint8_t>(baudIndex - hb27::BaudRates.begin());
    if (!hb27::EnsurePortOpen(link)) {
        std::fprintf(stderr, "hb27-bench: cannot open %s\n", line.Path().c_str());
        return 1;
    }
    for (int r = 4300; r <= 4349; ++r)
        link.image[r] = static_cast<std::uint32_t>(r);

    const Kind kinds[] = {
        {"read 50 x 16-bit (4300)", {4300, 50, 500}, false, 8, 105},
        {"write 50 x 16-bit (4300)", {4300, 50, 1000}, true, 109, 8},
        {"read 8 x 32-bit (7610)", {7610, 8, 500}, false, 8, 37},
    };
    const double fixedUs = 3.5 * charUs + delayMs * 1000.0;
    std::printf("hb27-bench: %d transactions of each kind at %u baud 8n2 over a pty, %s\n", count,
                baud, realtime ? "real-time scheduling" : "ordinary scheduling");
    std::printf("fixed wait per exchange: 3.5 characters (%.0f us) + answer delay %d ms\n\n",
                3.5 * charUs, delayMs);
    std::printf("%-26s %8s %8s %8s %9s %9s %9s %6s\n", "transaction", "wire", "floor", "wall",
                "overhead", "ovh p90", "outside", "failed");

    // The kinds take turns, so a busy moment of the machine falls on all of them alike.
    struct Stats {
        std::vector<double> walls, overheads, outside;
        int failed = 0;
    };
    std::vector<Stats> stats(std::size(kinds));
    for (int i = 0; i < count; ++i) {
        for (std::size_t n = 0; n < std::size(kinds); ++n) {
            const Kind& k = kinds[n];
            Stats& st = stats[n];
            waiter.replyBytes = k.replyBytes;
            const auto start = Clock::now();
            const bool ok = k.write ? hb27::WriteBlock(link, k.block) == hb27::WriteResult::Done
                                    : hb27::ReadBlock(link, k.block) == hb27::ReadResult::Stored;
            const double wallUs = Micros(Clock::now() - start).count();
            if (!ok || !waiter.complete) {
                ++st.failed;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                hb27::ReceiveReply(link);
                continue;
            }
            const double floorUs = (k.requestBytes + k.replyBytes) * charUs + fixedUs;
            st.walls.push_back(wallUs / 1000);
            st.outside.push_back((wallUs - Micros(waiter.waited).count()) / 1000);
            st.overheads.push_back((wallUs - floorUs) / 1000);
        }
    }
    std::vector<double> all;
    int failures = 0;
    for (std::size_t n = 0; n < std::size(kinds); ++n) {
        const Kind& k = kinds[n];
        const Stats& st = stats[n];
        const double wireUs = (k.requestBytes + k.replyBytes) * charUs;
        failures += st.failed;
        all.insert(all.end(), st.overheads.begin(), st.overheads.end());
        std::printf("%-26s %8.2f %8.2f %8.2f %9.3f %9.3f %9.3f %6d\n", k.name, wireUs / 1000,
                    (wireUs + fixedUs) / 1000, Median(st.walls), Median(st.overheads),
                    Percentile(st.overheads, 0.9), Median(st.outside), st.failed);
    }
    std::printf(
        "(times in ms, medians; wire: request and reply on the line; floor: wire plus the\n"
        " fixed wait; overhead: wall minus floor; outside: time the tool spent outside its\n"
        " wait, building, sending, checking and storing)\n");
    const double median = Median(all);
    std::printf(
        "\noverhead per transaction, all kinds: median %.3f ms, p90 %.3f ms, max %.3f ms "
        "(goal: median under 2 ms: %s)\n",
        median, Percentile(all, 0.9), all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()),
        median < 2.0 && !all.empty() ? "met" : "NOT met");
    hb27::ClosePort(link);
    line.Stop();

    // CRC throughput over frames as long as the port's buffer, per second of this thread's CPU
    // time, so that the machine's load does not enter into it.
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    };
    std::vector<std::uint8_t> frame(hb27::ModbusPort::kBufferSize);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::uint32_t sink = 0;
    std::size_t bytes = 0;
    const double cpuStart = cpuNow();
    while (cpuNow() - cpuStart < 0.5) {
        for (int i = 0; i < 1000; ++i) {
            frame[0] = static_cast<std::uint8_t>(sink);
            sink += hb27::ModbusCrc16(frame.size() - 1, frame.data());
            bytes += frame.size();
        }
    }
    const double seconds = cpuNow() - cpuStart;
    std::printf("CRC throughput: %.1f MB/s (%.0f bytes per CPU second, %zu-byte frames; %u)\n",
                static_cast<double>(bytes) / seconds / 1e6, static_cast<double>(bytes) / seconds,
                frame.size(), sink & 0xFF);

    fs::remove_all(dir);
    return failures ? 1 : 0;
}
