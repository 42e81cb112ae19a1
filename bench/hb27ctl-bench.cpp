// Benchmark of the engine hb27ctl runs on, side by side in one run against the simulated panel
// on a pty at 115200 baud 8n2:
//   - each block read, against the line's own time for it: the wire time of request and reply,
//     3.5 characters of silence after the request (the panel's end of frame) and before the next
//     one, and the panel's answer delay;
//   - libmodbus's modbus_read_registers on the same 16-bit blocks from the same panel;
//   - every block read once, against the screens' fixed waits for the same reads;
//   - a scan of addresses 1..247 at one speed and format with no panel answering (and, with
//     --full-scan, at every speed and format).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <modbus.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "bench/Stats.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"
#include "link/panel/Blocks.h"
#include "link/panel/PanelMap.h"
#include "link/panel/ScreenExchanges.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

namespace {

using hb27::bench::Median;

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// A pty with nobody answering: what the link sends is read and dropped.
class SilentLine {
public:
    SilentLine() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(master_);
        unlockpt(master_);
        char name[128];
        ptsname_r(master_, name, sizeof name);
        path_ = name;
        holder_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        thread_ = std::thread([this] {
            char buffer[512];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 50) > 0) (void)!read(master_, buffer, sizeof buffer);
            }
        });
    }
    ~SilentLine() {
        stop_ = true;
        thread_.join();
        close(holder_);
        close(master_);
    }
    const std::string& Path() const { return path_; }

private:
    int master_ = -1, holder_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct BlockRead {
    const char* block;
    hb27::RegisterRange range;
    int screenWaitMs;  // the fixed wait of the screen that reads it (comm: the change screen's)
};

// Every read range of the panel's table, with the wait of the screen that reads it.
const std::vector<BlockRead> kReads = [] {
    std::vector<BlockRead> reads;
    for (const hb27::BlockRange& r : hb27::BlockRanges)
        reads.push_back({r.block.data(), r.range, hb27::ScreenReadWaitMs(r.range.first)});
    return reads;
}();

int ReplyBytes(hb27::RegisterRange r) {
    return 5 + (r.Wide() ? 4 : 2) * r.count;
}

int Usage() {
    std::fputs(
        "usage: hb27ctl-bench [--count N] [--delay MS] [--full-scan] [--no-realtime]\n"
        "Reads every block N times (100) with the engine and with libmodbus from the simulated\n"
        "panel at 115200 8n2, once with the screens' fixed waits, and scans 1..247 with no panel\n"
        "answering; --full-scan scans every speed and format too (about four minutes).\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 100;
    int delayMs = 3;
    bool fullScan = false, wantRealtime = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--full-scan") {
            fullScan = true;
        } else if (a == "--no-realtime") {
            wantRealtime = false;
        } else if (a == "--count" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            count = std::atoi(argv[++i]);
        } else if (a == "--delay" && i + 1 < argc && std::atoi(argv[i + 1]) >= 0) {
            delayMs = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    bool realtime = false;
    if (wantRealtime) {
        sched_param sp{};
        sp.sched_priority = 10;
        realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    }

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hb27ctl-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HB27_LOCK_DIR", dir.c_str(), 1);

    const std::uint8_t format = 1, baudIndex = 7;  // 8n2, 115200
    const double charMs = hb27::BitsPerCharacter(format) * 1000.0 / 115200;
    hb27::sim::Panel panel(hb27::sim::PanelComm{1, format, 9});
    for (int r = 4000; r < 4040; ++r)
        panel.SetRegister(r, static_cast<std::uint32_t>(r % 97));
    panel.SetRegister(4000, 1);
    panel.SetRegister(4001, 1);
    panel.SetRegister(4002, 9);
    for (int r = 4300; r < 4350; ++r)
        panel.SetRegister(r, static_cast<std::uint32_t>(r * 7));
    for (int r = 7610; r < 7650; ++r)
        panel.SetFloat(r, static_cast<float>(r) / 3.0f);
    hb27::sim::LineOptions options;
    options.linkPath = (dir / "panel").string();
    options.comm = panel.Comm();
    options.answerDelay = std::chrono::milliseconds(delayMs);
    // Frames end by 3.5 characters of silence, as at a real RTU slave.
    options.minGap = std::chrono::microseconds(static_cast<long long>(3.5 * charMs * 1000));
    hb27::sim::PanelLine line(panel, options);
    setenv("HB27_COM1", line.Path().c_str(), 1);

    std::printf(
        "hb27ctl-bench: the simulated panel at 115200 baud 8n2 on a pty, answer delay %d ms, "
        "%d reads of each block, %s\n\n",
        delayMs, count, realtime ? "real-time scheduling" : "ordinary scheduling");

    hb27::Link link;
    link.settings.frameFormatIndex = format;
    link.settings.baudIndex = baudIndex;
    hb27::Engine engine(link);
    const double gapMs = 3.5 * charMs;

    // Engine and libmodbus take turns in rounds, so a busy moment of the machine falls on both.
    const int rounds = 4;
    std::vector<std::vector<double>> ours(std::size(kReads)), theirs(std::size(kReads));
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        if (!hb27::EnsurePortOpen(link)) {
            std::fprintf(stderr, "cannot open %s\n", line.Path().c_str());
            return 1;
        }
        for (int i = 0; i < count / rounds; ++i) {
            for (std::size_t k = 0; k < std::size(kReads); ++k) {
                const auto start = Clock::now();
                const hb27::EngineResult r = engine.Read(kReads[k].range);
                const double ms = Ms(Clock::now() - start).count();
                if (r.Ok() && r.attempts == 1) {
                    ours[k].push_back(ms);
                } else {
                    ++failures;
                }
            }
        }
        hb27::ClosePort(link);

        modbus_t* ctx = modbus_new_rtu(line.Path().c_str(), 115200, 'N', 8, 2);
        modbus_set_slave(ctx, 1);
        modbus_set_response_timeout(ctx, 1, 0);
        if (modbus_connect(ctx) != 0) {
            std::fprintf(stderr, "libmodbus cannot open %s\n", line.Path().c_str());
            return 1;
        }
        std::uint16_t values[64];
        for (int i = 0; i < count / rounds; ++i) {
            for (std::size_t k = 0; k < std::size(kReads); ++k) {
                if (kReads[k].range.Wide()) continue;  // its 32-bit registers are no Modbus ones
                const auto start = Clock::now();
                const int n = modbus_read_registers(ctx, kReads[k].range.first,
                                                    kReads[k].range.count, values);
                const double ms = Ms(Clock::now() - start).count();
                if (n == kReads[k].range.count) {
                    theirs[k].push_back(ms);
                } else {
                    ++failures;
                }
            }
        }
        modbus_close(ctx);
        modbus_free(ctx);
    }

    std::printf("%-14s %-10s %8s %8s %8s %7s %9s %7s\n", "block", "read", "wire", "line", "engine",
                "/line", "libmodbus", "/line");
    double allOurs = 0, allScreens = 0;
    for (std::size_t k = 0; k < std::size(kReads); ++k) {
        const BlockRead& b = kReads[k];
        const double wire = (8 + ReplyBytes(b.range)) * charMs;
        const double lineMs = wire + 2 * gapMs + delayMs;
        const double e = Median(ours[k]);
        allOurs += e;
        allScreens += b.screenWaitMs + ReplyBytes(b.range) * charMs;
        char range[32];
        std::snprintf(range, sizeof range, "%u x%u", b.range.first, b.range.count);
        if (b.range.Wide()) {
            std::printf("%-14s %-10s %8.2f %8.2f %8.2f %7.3f %9s %7s\n", b.block, range, wire,
                        lineMs, e, e / lineMs, "-", "-");
        } else {
            const double m = Median(theirs[k]);
            std::printf("%-14s %-10s %8.2f %8.2f %8.2f %7.3f %9.2f %7.3f\n", b.block, range, wire,
                        lineMs, e, e / lineMs, m, m / lineMs);
        }
    }
    std::printf(
        "(ms, medians; line: wire + 2 x 3.5 characters (%.3f ms each) + answer delay; "
        "failed or retried: %d)\n\n",
        gapMs, failures);

    // Every block once, and the same reads through the screens' transactions with their fixed
    // waits (slept in full, as the screens do).
    if (!hb27::EnsurePortOpen(link)) return 1;
    const auto screensStart = Clock::now();
    int screenFailures = 0;
    for (const BlockRead& b : kReads) {
        const hb27::Block block{b.range.first, b.range.count, b.screenWaitMs};
        if (hb27::ReadBlock(link, block) != hb27::ReadResult::Stored) ++screenFailures;
    }
    const double screensMs = Ms(Clock::now() - screensStart).count();
    std::printf(
        "every block once: engine %.1f ms (sum of medians); the screens' fixed waits %.0f ms "
        "computed, %.0f ms measured%s: %.0f x faster\n\n",
        allOurs, allScreens, screensMs, screenFailures ? " (with failures)" : "",
        screensMs / allOurs);

    // Scans with nobody answering, as hb27ctl scan runs them: 20 ms answer budget, no retry,
    // silent once no byte has come within the request's wire time plus the budget.
    hb27::ClosePort(link);
    line.Stop();
    SilentLine silent;
    setenv("HB27_COM2", silent.Path().c_str(), 1);
    hb27::Link scanLink;
    hb27::Engine scanner(scanLink);
    scanner.options.answerBudget = std::chrono::milliseconds(20);
    scanner.options.retries = 0;
    scanner.options.firstByteDeadline = true;
    auto scan = [&](std::uint8_t f, std::uint8_t b) {
        hb27::OpenPort(scanLink, 1, f, b);
        const auto start = Clock::now();
        for (int a = 1; a <= 247; ++a) {
            scanLink.settings.slaveAddress = static_cast<std::uint8_t>(a);
            scanner.Read({4000, 3});
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const double one = scan(format, baudIndex);
    const double floorOne = 247 * (8 * charMs + 20) / 1000;
    std::printf(
        "scan 1..247 at 115200 8n2, nobody answering: %.2f s (floor %.2f s: request "
        "on the wire + 20 ms each; goal 6 s)\n",
        one, floorOne);
    double estimate = 0;
    for (std::uint8_t b = 0; b < 8; ++b)
        for (std::uint8_t f = 0; f < 4; ++f)
            estimate +=
                247 * (8 * hb27::BitsPerCharacter(f) * 1000.0 / hb27::BaudRates[b] + 20) / 1000;
    estimate += 32 * (one - floorOne);  // the overhead measured above, at every setting
    if (fullScan) {
        double all = 0;
        for (std::uint8_t b = 0; b < 8; ++b)
            for (std::uint8_t f = 0; f < 4; ++f)
                all += scan(f, b);
        std::printf("scan 1..247 at every speed and format: %.1f s (goal 240 s)\n", all);
    } else {
        std::printf(
            "scan 1..247 at every speed and format: %.1f s estimated from the above "
            "(goal 240 s; --full-scan measures it)\n",
            estimate);
    }
    hb27::ClosePort(scanLink);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
