// Benchmark of the network ports, side by side in one run:
//   - a whole backup (every block, as hb27ctl backup reads them) of the simulated panel at
//     115200 baud 8n2, on its pty directly, through ser2net in raw TCP and through ser2net in
//     RFC 2217 on the loopback (goal: at most 1.1 times the pty's time);
//   - Modbus TCP reads of the 16-bit blocks from libmodbus's own TCP server, by the link and by
//     libmodbus's TCP client (goal: not slower).
// The transports take turns in rounds, so that a busy moment of the machine falls on all.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <modbus.h>
#include <unistd.h>

#include "bench/Stats.h"
#include "jobs/PanelJobs.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tests/common/ModbusGateway.h"
#include "tests/common/Ser2net.h"

namespace {

using hb27::bench::Median;

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr std::uint8_t kFormat = 1, kBaud = 7;  // 8n2, 115200

// The 16-bit blocks a gateway's register map holds.
const hb27::RegisterRange kGatewayReads[] = {{4000, 3}, {4003, 3}, {4006, 16}, {4022, 3},
                                             {4025, 4}, {4029, 2}, {4300, 50}};

struct Timed {
    std::vector<double> open, backup;
    int failures = 0;
};

// COM n opened, one backup, closed.
void Backup(hb27::Link& link, std::uint8_t com, Timed& t) {
    const auto start = Clock::now();
    if (hb27::OpenPort(link, com, kFormat, kBaud) != 1) {
        ++t.failures;
        return;
    }
    const auto opened = Clock::now();
    hb27::Engine engine(link);
    const hb27::jobs::ReadOutcome r =
        hb27::jobs::ReadBlocks(engine, hb27::jobs::AllBlocks(), hb27::jobs::Control{});
    const auto done = Clock::now();
    hb27::ClosePort(link);
    if (r.failure) ++t.failures;
    t.open.push_back(Ms(opened - start).count());
    t.backup.push_back(Ms(done - opened).count());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (!hb27::test::Ser2net::Installed()) {
        std::fputs("hb27-net-bench: ser2net is not installed (scripts/deps.sh)\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hb27-net-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HB27_LOCK_DIR", dir.c_str(), 1);

    hb27::sim::Panel panel(hb27::sim::PanelComm{1, kFormat, 9});
    for (int r = 4000; r < 4040; ++r)
        panel.SetRegister(r, static_cast<std::uint32_t>(r % 97));
    for (int r = 4300; r < 4350; ++r)
        panel.SetRegister(r, static_cast<std::uint32_t>(r * 7));
    panel.SetRegister(4000, 1);
    panel.SetRegister(4001, kFormat);
    panel.SetRegister(4002, 9);
    hb27::sim::LineOptions options;
    options.linkPath = (dir / "panel").string();
    options.comm = panel.Comm();
    options.answerDelay = std::chrono::milliseconds(3);
    options.minGap = std::chrono::microseconds(
        static_cast<long long>(3.5 * hb27::BitsPerCharacter(kFormat) * 1000.0 * 1000.0 / 115200));
    hb27::sim::PanelLine line(panel, options);
    // ser2net as installed, and with its character delay off (the server then sends what the
    // pty gave at once).
    hb27::test::Ser2net server(line.Path(), "115200n82");
    hb27::test::Ser2net quick(line.Path(), "115200n82", false);
    setenv("HB27_COM1", line.Path().c_str(), 1);
    setenv("HB27_COM2", server.RawName().c_str(), 1);
    setenv("HB27_COM3", server.TelnetName().c_str(), 1);
    setenv("HB27_COM5", quick.RawName().c_str(), 1);
    setenv("HB27_COM6", quick.TelnetName().c_str(), 1);

    std::printf(
        "hb27-net-bench: the simulated panel at 115200 baud 8n2, answer delay 3 ms, "
        "%d rounds\n\n",
        rounds);
    hb27::Link link;
    Timed pty, raw, rfc, quickRaw, quickRfc;
    for (int round = 0; round < rounds; ++round) {
        Backup(link, 0, pty);
        Backup(link, 1, raw);
        server.Restart();  // ser2net keeps the device a moment after a connection ends
        Backup(link, 2, rfc);
        server.Restart();
        Backup(link, 4, quickRaw);
        quick.Restart();
        Backup(link, 5, quickRfc);
        quick.Restart();
    }
    const double base = Median(pty.backup);
    std::printf("%-22s %12s %12s %8s %9s\n", "backup (all blocks)", "connect ms", "backup ms",
                "× pty", "failures");
    for (const auto& [name, t] : {std::pair<const char*, const Timed&>{"pty directly", pty},
                                  {"ser2net raw TCP", raw},
                                  {"ser2net RFC 2217", rfc},
                                  {"  chardelay off, raw", quickRaw},
                                  {"  chardelay off, 2217", quickRfc}}) {
        const double ms = Median(t.backup);
        std::printf("%-22s %12.2f %12.1f %8.3f %9d\n", name, Median(t.open), ms,
                    base > 0 ? ms / base : 0.0, t.failures);
    }

    // Modbus TCP: the link and libmodbus's client in turns against libmodbus's server.
    hb27::test::ModbusGateway gateway;
    for (int r = hb27::test::ModbusGateway::kFirst; r < 4350; ++r)
        gateway.SetRegister(r, static_cast<std::uint16_t>(r));
    setenv("HB27_COM4", gateway.Name().c_str(), 1);
    std::vector<double> ours, theirs;
    int ourFailures = 0, theirFailures = 0;
    const int reads = 20;
    for (int round = 0; round < rounds; ++round) {
        if (hb27::OpenPort(link, 3, kFormat, kBaud) == 1) {
            hb27::Engine engine(link);
            for (int i = 0; i < reads; ++i) {
                for (const hb27::RegisterRange& range : kGatewayReads) {
                    const auto start = Clock::now();
                    const hb27::EngineResult res = engine.Read(range);
                    ours.push_back(Ms(Clock::now() - start).count());
                    if (!res.Ok()) ++ourFailures;
                }
            }
            hb27::ClosePort(link);
        } else {
            ++ourFailures;
        }
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", gateway.port);
        modbus_set_slave(ctx, 1);
        modbus_set_response_timeout(ctx, 1, 0);
        if (modbus_connect(ctx) == 0) {
            std::uint16_t regs[64];
            for (int i = 0; i < reads; ++i) {
                for (const hb27::RegisterRange& range : kGatewayReads) {
                    const auto start = Clock::now();
                    const int n = modbus_read_registers(ctx, range.first, range.count, regs);
                    theirs.push_back(Ms(Clock::now() - start).count());
                    if (n != range.count) ++theirFailures;
                }
            }
            modbus_close(ctx);
        } else {
            ++theirFailures;
        }
        modbus_free(ctx);
    }
    const double ourMs = Median(ours), theirMs = Median(theirs);
    std::printf("\n%-34s %12s %9s\n", "Modbus TCP read (16-bit blocks)", "median ms", "failures");
    std::printf("%-34s %12.3f %9d\n", "hb27 link (modbus-tcp://)", ourMs, ourFailures);
    std::printf("%-34s %12.3f %9d\n", "libmodbus TCP client", theirMs, theirFailures);
    std::printf("%-34s %12.3f\n", "hb27 ÷ libmodbus", theirMs > 0 ? ourMs / theirMs : 0.0);
    fs::remove_all(dir);
    return 0;
}
