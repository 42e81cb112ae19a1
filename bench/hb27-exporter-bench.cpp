// Benchmark of hb27ctl exporter against simulated panels on ptys (the sim library in this
// process), always through the HTTP endpoint:
//   1. one panel's scrape (/probe?target=) against the line's own time for the exchanges the
//      scrape made: the wire time of each request and reply at the panel's speed and format, 3.5
//      characters of silence after each (the end of frame), and the panel's answer delay; the
//      median and 95th percentile of N scrapes at 9600 and at 115200 baud, 8n2 (the Exporter
//      in this process, bound to a free port of 127.0.0.1);
//   2. 50 panels, each on its own pty (a bus of one panel: the simulated panel is alone on its
//      line), every one scraped every 15 s by a client thread of its own, as Prometheus does,
//      for --minutes M; the exporter is the real `hb27ctl exporter` in a child process, so that
//      its CPU (utime + stime from /proc/PID/stat) and resident memory (VmRSS) are its own, and
//      the panels' and the clients' stay in this process.
// Usage: hb27-exporter-bench [--count N] [--minutes M] [--every MIN] [--panels P]
//                            [--interval S] [--speed BAUD] [--only scrape|fleet]
//                            [--hb27ctl PATH] [--no-realtime]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <httplib.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/Stats.h"
#include "exporter/Exporter.h"
#include "link/panel/LinkSettings.h"
#include "link/transport/LineTiming.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "site/SiteFile.h"

namespace {

namespace fs = std::filesystem;
using hb27::bench::Median;
using hb27::bench::Percentile;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr std::uint8_t kFormat = 1;  // 8n2
constexpr int kAnswerDelayMs = 3;

struct Settings {
    int count = 100;
    double minutes = 2;
    double everyMinutes = 0;  // 0: 5 minutes, or 1 for a run shorter than 10 minutes
    int panels = 50;
    int intervalSeconds = 15;
    std::string only;
    std::string hb27ctl = HB27CTL;
    bool realtime = true;
    std::uint32_t baud = 9600;  // the second part's
};

std::uint8_t BaudIndexOf(std::uint32_t baud) {
    return static_cast<std::uint8_t>(
        std::find(hb27::BaudRates.begin(), hb27::BaudRates.end(), baud) - hb27::BaudRates.begin());
}

// A panel whose four display lines show 7500..7503, at `baud` 8n2.
std::unique_ptr<hb27::sim::Panel> MakePanel(std::uint32_t baud) {
    const auto code = static_cast<std::uint8_t>(hb27::SpeedCodeOfBaudIndex(BaudIndexOf(baud)));
    auto panel = std::make_unique<hb27::sim::Panel>(hb27::sim::PanelComm{1, kFormat, code});
    for (int line = 0; line < 4; ++line) {
        const int r = 4006 + 4 * line;
        panel->SetRegister(r, 5);                                     // digits
        panel->SetRegister(r + 1, 1);                                 // one decimal
        panel->SetRegister(r + 2, static_cast<std::uint32_t>(line));  // shows 7500 + line
        panel->SetRegister(r + 3, line == 0 ? 1 : 0);                 // the first with its alarm
        panel->SetFloat(7500 + line, 20.5f + static_cast<float>(line));
    }
    panel->SetFloat(7610, 10);
    panel->SetFloat(7611, 40);
    return panel;
}

std::unique_ptr<hb27::sim::PanelLine> PutOnLine(hb27::sim::Panel& panel, const fs::path& link,
                                                std::uint32_t baud) {
    hb27::sim::LineOptions options;
    options.linkPath = link.string();
    options.comm = panel.Comm();
    options.answerDelay = std::chrono::milliseconds(kAnswerDelayMs);
    // Frames end by 3.5 characters of silence, as at a real RTU slave.
    options.minGap = hb27::LineTiming::Of(kFormat, BaudIndexOf(baud)).FrameGap();
    return std::make_unique<hb27::sim::PanelLine>(panel, options);
}

// A site file with one bus per port, one panel (address 1) on each: panel-01, panel-02, ...
std::string SiteText(const std::vector<std::string>& ports, std::uint32_t baud) {
    std::ostringstream s;
    s << "name = \"Banco\"\n";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        char n[32];
        std::snprintf(n, sizeof n, "%02zu", i + 1);
        s << "\n[[bus]]\nname = \"bus-" << n << "\"\nport = \"" << ports[i]
          << "\"\nformat = \"8n2\"\nspeed = " << baud << "\n\n  [[bus.panel]]\n  name = \"panel-"
          << n << "\"\n  address = 1\n";
    }
    return s.str();
}

std::string PanelName(int i) {
    char n[32];
    std::snprintf(n, sizeof n, "panel-%02d", i + 1);
    return n;
}

// The value of the answer's hb27_up series: true for 1.
bool UpIn(const std::string& body) {
    const std::size_t at = body.find("\nhb27_up{");
    if (at == std::string::npos) return false;
    const std::size_t end = body.find('\n', at + 1);
    const std::string line = body.substr(at + 1, end - at - 1);
    return line.size() >= 2 && line.compare(line.size() - 2, 2, " 1") == 0;
}

struct Probe {
    bool up = false;
    double ms = 0;
};

// One GET /probe?target=NAME, as Prometheus sends it (its time-out in the header).
Probe Get(httplib::Client& client, const std::string& name) {
    const httplib::Headers headers = {{"X-Prometheus-Scrape-Timeout-Seconds", "10"}};
    const auto start = Clock::now();
    const auto res = client.Get("/probe?target=" + name, headers);
    Probe p;
    p.ms = Ms(Clock::now() - start).count();
    p.up = res && res->status == 200 && UpIn(res->body);
    return p;
}

// The line's own time of the exchanges the panel saw: wire time of request and reply, 3.5
// characters of silence after each request (the panel's end of frame) and between a reply and
// the next request, and the answer delay; and the reads, for the print-out.
double LineMs(const std::vector<hb27::sim::Exchange>& exchanges, std::uint32_t baud,
              std::string& reads) {
    const hb27::LineTiming t = hb27::LineTiming::Of(kFormat, BaudIndexOf(baud));
    double us = 0;
    for (const hb27::sim::Exchange& e : exchanges) {
        us += static_cast<double>((t.Bytes(static_cast<int>(e.request.size())) +
                                   t.Bytes(static_cast<int>(e.reply.size())) + 2 * t.FrameGap())
                                      .count());
        us += kAnswerDelayMs * 1000.0;
        if (e.request.size() >= 6) {
            char r[32];
            std::snprintf(r, sizeof r, "%s%d x%d", reads.empty() ? "" : ", ",
                          e.request[2] << 8 | e.request[3], e.request[4] << 8 | e.request[5]);
            reads += r;
        }
    }
    // No silence is owed before the first request (the line was quiet since the last scrape)
    // nor after the last reply.
    if (!exchanges.empty()) us -= static_cast<double>(t.FrameGap().count());
    return us / 1000;
}

// 1. One panel at `baud`, scraped `count` times through the in-process exporter's endpoint.
int ScrapeAgainstLine(const fs::path& dir, std::uint32_t baud, int count) {
    auto panel = MakePanel(baud);
    auto line = PutOnLine(*panel, dir / ("scrape-" + std::to_string(baud)), baud);
    const fs::path siteFile = dir / ("scrape-" + std::to_string(baud) + ".toml");
    std::ofstream(siteFile) << SiteText({line->Path()}, baud);
    hb27::site::LoadedSite site = hb27::site::LoadSite(siteFile.string());
    if (site.error) {
        std::fprintf(stderr, "%s\n", site.error->Text().c_str());
        return 1;
    }
    hb27::exporter::Exporter exporter(std::move(site.site));
    const int port = exporter.Bind("127.0.0.1", 0);
    if (port < 0) return 1;
    std::thread server([&] { exporter.Serve(); });
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(15, 0);

    Get(client, PanelName(0));  // warm: the first connection, the first open of the pty
    line->ClearExchanges();
    const bool up = Get(client, PanelName(0)).up;
    std::string reads;
    const std::vector<hb27::sim::Exchange> one = line->Exchanges();
    const double lineMs = LineMs(one, baud, reads);
    std::vector<double> ms;
    int down = up ? 0 : 1;
    for (int i = 0; i < count; ++i) {
        const Probe p = Get(client, PanelName(0));
        if (p.up) ms.push_back(p.ms);
        down += p.up ? 0 : 1;
    }
    exporter.Stop();
    server.join();
    const double median = Median(ms), p95 = Percentile(ms, 0.95);
    std::printf("%6u 8n2  %zu reads (%s)\n", baud, one.size(), reads.c_str());
    std::printf(
        "        line %.2f ms; scrape median %.2f ms (%.3f x), 95th %.2f ms (%.3f x); the "
        "exporter's own %.2f ms; %zu up, %d down\n",
        lineMs, median, median / lineMs, p95, p95 / lineMs, median - lineMs, ms.size(), down);
    return 0;
}

// The exporter's process: `hb27ctl exporter` on a free port of 127.0.0.1.
struct Child {
    pid_t pid = -1;
    int port = -1;
    int err = -1;  // its standard error, read to the end by `drain`
    std::thread drain;
};

bool StartExporter(const std::string& program, const fs::path& site, Child& c) {
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0) return false;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(pipeFd[1], STDERR_FILENO);
        execl(program.c_str(), program.c_str(), "exporter", "--listen", "127.0.0.1:0", "--site",
              site.c_str(), nullptr);
        _exit(127);
    }
    close(pipeFd[1]);
    c.err = pipeFd[0];
    // "hb27ctl: exporter listening on 127.0.0.1:PORT"
    std::string text;
    char buffer[256];
    const std::string mark = "listening on 127.0.0.1:";
    const auto announced = [&] {
        const std::size_t at = text.find(mark);
        return at != std::string::npos && text.find('\n', at) != std::string::npos;
    };
    while (!announced()) {
        const ssize_t n = read(c.err, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::fputs(text.c_str(), stderr);
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return false;
    c.port = std::atoi(text.c_str() + at + mark.size());
    c.drain = std::thread([fd = c.err] {
        char b[256];
        for (ssize_t n; (n = read(fd, b, sizeof b)) > 0;)
            (void)!write(STDERR_FILENO, b, static_cast<std::size_t>(n));
    });
    return c.port > 0;
}

void StopExporter(Child& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.drain.joinable()) c.drain.join();
    if (c.err >= 0) close(c.err);
}

// A process's CPU (every thread) in seconds, its resident memory in kB, its threads and their
// context switches (each wait for a byte or a time that ends is one).
struct Usage {
    double user = 0, sys = 0;
    long rssKb = 0;
    int threads = 0;
    long switches = 0;
    double Cpu() const { return user + sys; }
};

long ContextSwitches(pid_t pid) {
    long n = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                n += std::stol(line.substr(line.find(':') + 1));
    }
    return n;
}

Usage UsageOf(pid_t pid) {
    Usage u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        // After the name: state is field 3, utime field 14, stime field 15.
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) u.user = std::stod(f) / tick;
            if (i == 15) u.sys = std::stod(f) / tick;
        }
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) u.rssKb = std::stol(line.substr(6));
        if (line.rfind("Threads:", 0) == 0) u.threads = std::stoi(line.substr(8));
    }
    u.switches = ContextSwitches(pid);
    return u;
}

double OwnCpu() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The scrapes' outcomes, shared by the client threads.
struct Tally {
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;
    std::vector<double> ms;  // since the last report
    long up = 0, down = 0;
};

// What is known at one moment of the run.
struct Sample {
    double seconds = 0;  // since the start
    Usage exporter;
    double benchCpu = 0;  // this process's: the panels' and the clients'
    long scrapes = 0;     // in all
};

// One target's Prometheus: a scrape every `interval`, the first at `first`.
void ScrapeEvery(int port, const std::string& name, Clock::time_point first,
                 std::chrono::seconds interval, Tally& tally) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(15, 0);
    for (Clock::time_point next = first;; next += interval) {
        {
            std::unique_lock<std::mutex> lock(tally.mutex);
            if (tally.stop.wait_until(lock, next, [&] { return tally.stopping; })) return;
        }
        const Probe p = Get(client, name);
        std::lock_guard<std::mutex> lock(tally.mutex);
        tally.ms.push_back(p.ms);
        ++(p.up ? tally.up : tally.down);
    }
}

// One report line: the exporter's CPU over the stretch since `last` (user + system, per scrape,
// context switches per scrape) and since the start, its memory; the stretch's scrapes.
Sample Report(const Sample& first, const Sample& last, Sample now, Tally& tally) {
    std::vector<double> ms;
    long up = 0, down = 0;
    {
        std::lock_guard<std::mutex> lock(tally.mutex);
        ms.swap(tally.ms);
        up = tally.up;
        down = tally.down;
    }
    now.scrapes = up + down;
    const double span = now.seconds - last.seconds, run = now.seconds - first.seconds;
    const auto share = [](double cpu, double s) { return s > 0 ? 100 * cpu / s : 0; };
    const long scrapes = std::max(1L, now.scrapes - last.scrapes);
    const Usage &a = last.exporter, &b = now.exporter;
    std::printf(
        "%6.1f min  exporter CPU %.3f %% of a core (user %.3f, sys %.3f; %.2f ms and %ld "
        "context switches a scrape), since start %.3f %%  RSS %.1f MB  threads %d | scrapes "
        "%zu: median %.1f ms, 95th %.1f ms; up %ld, down %ld in all | bench's own CPU %.1f %%\n",
        now.seconds / 60, share(b.Cpu() - a.Cpu(), span), share(b.user - a.user, span),
        share(b.sys - a.sys, span), 1000 * (b.Cpu() - a.Cpu()) / static_cast<double>(scrapes),
        (b.switches - a.switches) / scrapes, share(b.Cpu() - first.exporter.Cpu(), run),
        static_cast<double>(b.rssKb) / 1024.0, b.threads, ms.size(), Median(ms),
        Percentile(ms, 0.95), up, down, share(now.benchCpu - first.benchCpu, run));
    std::fflush(stdout);
    return now;
}

// 2. `settings.panels` panels at `settings.baud` 8n2 scraped every `settings.intervalSeconds`
// by the exporter in its own process, for `settings.minutes`.
int Fleet(const fs::path& dir, const Settings& settings) {
    const std::uint32_t baud = settings.baud;
    std::vector<std::unique_ptr<hb27::sim::Panel>> panels;
    std::vector<std::unique_ptr<hb27::sim::PanelLine>> lines;
    std::vector<std::string> ports;
    for (int i = 0; i < settings.panels; ++i) {
        panels.push_back(MakePanel(baud));
        lines.push_back(PutOnLine(*panels.back(), dir / ("COM" + std::to_string(i + 1)), baud));
        ports.push_back(lines.back()->Path());
    }
    const fs::path siteFile = dir / "fleet.toml";
    std::ofstream(siteFile) << SiteText(ports, baud);
    Child child;
    if (!StartExporter(settings.hb27ctl, siteFile, child)) {
        std::fprintf(stderr, "hb27ctl exporter did not start (%s)\n", settings.hb27ctl.c_str());
        StopExporter(child);
        return 1;
    }
    const double every = settings.everyMinutes > 0 ? settings.everyMinutes
                         : settings.minutes < 10   ? 1
                                                   : 5;
    std::printf(
        "%d panels at %u 8n2 on ptys of this process, a bus of one panel each; each scraped "
        "every %d s (starts spread over the interval); the exporter: %s, pid %d, port %d\n",
        settings.panels, baud, settings.intervalSeconds, settings.hb27ctl.c_str(), child.pid,
        child.port);

    Tally tally;
    const auto interval = std::chrono::seconds(settings.intervalSeconds);
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < settings.panels; ++i)
        clients.emplace_back(ScrapeEvery, child.port, PanelName(i),
                             start + interval * i / settings.panels, interval, std::ref(tally));
    const Sample first{0, UsageOf(child.pid), OwnCpu(), 0};
    Sample last = Report(first, first, first, tally);
    const double runSeconds = settings.minutes * 60;
    for (int k = 1; last.seconds < runSeconds; ++k) {
        const double at = std::min(runSeconds, k * every * 60);
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
        last = Report(first, last, {at, UsageOf(child.pid), OwnCpu(), 0}, tally);
    }
    {
        std::lock_guard<std::mutex> lock(tally.mutex);
        tally.stopping = true;
    }
    tally.stop.notify_all();
    for (std::thread& t : clients)
        t.join();
    StopExporter(child);
    return tally.down == 0 ? 0 : 1;
}

int PrintUsage(const char* why) {
    std::fprintf(
        stderr,
        "hb27-exporter-bench: %s\n"
        "usage: hb27-exporter-bench [--count N] [--minutes M] [--every MIN] "
        "[--panels P] [--interval S] [--speed BAUD] [--only scrape|fleet] [--hb27ctl PATH] "
        "[--no-realtime]\n"
        "1. one panel scraped N times (100) at 9600 and at 115200 against the line's "
        "time;\n2. P panels (50) scraped every S s (15) at BAUD (9600) for M minutes (2) "
        "by hb27ctl exporter, its CPU and memory every MIN minutes (5; 1 for runs under 10).\n",
        why);
    return 2;
}

bool Parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-realtime") {
            s.realtime = false;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        ++i;
        if (a == "--count" && std::atoi(v) > 0) {
            s.count = std::atoi(v);
        } else if (a == "--minutes" && std::atof(v) > 0) {
            s.minutes = std::atof(v);
        } else if (a == "--every" && std::atof(v) > 0) {
            s.everyMinutes = std::atof(v);
        } else if (a == "--panels" && std::atoi(v) > 0 && std::atoi(v) <= 99) {
            s.panels = std::atoi(v);
        } else if (a == "--interval" && std::atoi(v) > 0) {
            s.intervalSeconds = std::atoi(v);
        } else if (a == "--only" && (std::string(v) == "scrape" || std::string(v) == "fleet")) {
            s.only = v;
        } else if (a == "--speed" &&
                   BaudIndexOf(static_cast<std::uint32_t>(std::atoi(v))) < hb27::BaudRates.size()) {
            s.baud = static_cast<std::uint32_t>(std::atoi(v));
        } else if (a == "--hb27ctl") {
            s.hb27ctl = v;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!Parse(argc, argv, settings)) return PrintUsage("unknown option or bad value");
    signal(SIGPIPE, SIG_IGN);
    const fs::path dir =
        fs::temp_directory_path() / ("hb27-exporter-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HB27_LOCK_DIR", dir.c_str(), 1);  // the exporter's port locks, for it too
    std::string load;
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, load);
    std::printf("hb27-exporter-bench: %u processors, load %s\n",
                std::thread::hardware_concurrency(), load.c_str());
    int rc = 0;
    if (settings.only != "fleet") {
        // In a thread of its own, so that real-time scheduling (which the threads it starts,
        // the panel's and the exporter's, inherit) stays out of the second part.
        std::thread([&] {
            bool realtime = false;
            if (settings.realtime) {
                sched_param sp{};
                sp.sched_priority = 10;
                realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
            }
            std::printf(
                "\n1. one panel's scrape through /probe against the line's own time (answer "
                "delay %d ms, %d scrapes, %s)\n",
                kAnswerDelayMs, settings.count,
                realtime ? "real-time scheduling" : "ordinary scheduling");
            for (const std::uint32_t baud : {9600u, 115200u})
                rc |= ScrapeAgainstLine(dir, baud, settings.count);
        }).join();
    }
    if (settings.only != "scrape") {
        std::printf("\n2. the exporter's cost while Prometheus scrapes every panel\n");
        rc |= Fleet(dir, settings);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
