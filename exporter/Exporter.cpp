/*
 * Answers HTTP scrapes by reading a panel while the request waits. TargetOf turns the query into a
 * target or a refusal; Scrape then queues for the target's bus, reads the panel before a deadline
 * and writes the result with its running totals. A timed mutex for each port lets one scrape at a
 * time use a bus, and a separate mutex guards the maps and figures. The constructor installs the
 * routes; Bind must succeed before Serve, which blocks until Stop is called from another thread.
 * Probe follows the same path without HTTP.
 */
#include "exporter/Exporter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <variant>

#include <httplib.h>

#include "exporter/Metrics.h"
#include "exporter/Scrape.h"
#include "link/panel/LinkSettings.h"

namespace hb27::exporter {
namespace {

using Clock = std::chrono::steady_clock;

// What a query parameter may be at most; longer ones are refused.
constexpr std::size_t kLongestValue = 256;
// Threads answering requests: scrapes waiting for their bus each hold one.
constexpr std::size_t kThreads = 32;

Answer Refuse(int status, std::string why) {
    return {status, why + "\n", "text/plain; charset=utf-8"};
}

// Refuses blanks, control characters and DEL but lets bytes from 0x80 up pass, so UTF-8 names are
// accepted. The unsigned type matters: as negative chars those bytes would fall below 0x21. An
// empty text passes.
bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}

// Takes digits only, without sign or blanks. The limit of six characters keeps n at 999999 or
// less, so it cannot overflow: "0012" gives 12, while "" and "+5" give nothing.
std::optional<int> NumberIn(const std::string& text, int min, int max) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

}  // namespace

struct Exporter::Impl {
    std::optional<site::Site> site;
    httplib::Server server;
    // Held for short work on the figures, and never while a panel is read, so a slow bus does not
    // hold up /metrics.
    std::mutex mutex;                                                // guards the maps below
    std::map<std::string, std::shared_ptr<std::timed_mutex>> buses;  // by port
    std::map<std::string, ExchangeCounts> exchanges;                 // by site/bus/panel
    ExporterFigures figures;

    // Makes the port's mutex on first use. The shared pointer lets the caller wait on it after the
    // map's lock is released.
    std::shared_ptr<std::timed_mutex> BusOf(const std::string& port) {
        std::lock_guard<std::mutex> lock(mutex);
        auto& bus = buses[port];
        if (!bus) bus = std::make_shared<std::timed_mutex>();
        return bus;
    }

    // The target the parameters name, or the refusal.
    std::variant<ScrapeTarget, Answer> TargetOf(const std::multimap<std::string, std::string>& p);
    Answer Scrape(const ScrapeTarget& target, double timeoutSeconds);
    void Routes();
};

std::variant<ScrapeTarget, Answer> Exporter::Impl::TargetOf(
    const std::multimap<std::string, std::string>& p) {
    // Checks the whole query before any value is used, so the code below can rely on known keys,
    // single values and bounded lengths.
    for (const auto& [key, value] : p) {
        if (key != "target" && key != "port" && key != "address" && key != "format" &&
            key != "speed")
            return Refuse(400,
                          "unknown parameter (parameters: target, or port, address, format, "
                          "speed)");
        if (p.count(key) > 1) return Refuse(400, "parameter " + key + " given more than once");
        if (value.size() > kLongestValue || !Printable(value))
            return Refuse(400, "parameter " + key + " is too long or holds blanks");
    }
    // A missing parameter reads as an empty text, the same as one given without a value; where
    // that matters, p.count tells them apart.
    const auto get = [&](const char* key) {
        const auto it = p.find(key);
        return it == p.end() ? std::string() : it->second;
    };
    ScrapeTarget t;
    if (p.count("target")) {
        if (p.size() != 1) return Refuse(400, "target goes alone: the site file says the rest");
        if (!site) return Refuse(400, "target needs a site file (--site); give port and address");
        const auto place = site::PanelNamed(*site, get("target"));
        if (!place) return Refuse(404, "no panel of that name in the site file");
        return ScrapeTarget{site->name,           place->bus->name,        place->panel->name,
                            place->bus->port,     place->bus->formatIndex, place->bus->baudIndex,
                            place->panel->address};
    }
    if (!p.count("port") || !p.count("address"))
        return Refuse(400, "give target=PANEL, or port=PORT and address=N");
    t.port = get("port");
    const auto address = NumberIn(get("address"), 1, 247);
    if (!address) return Refuse(400, "address: 1..247");
    t.address = *address;
    if (site) {
        // With a site file only its buses are opened: a request does not choose what the
        // exporter opens or connects to beyond what the office wrote down.
        const auto bus = std::find_if(site->buses.begin(), site->buses.end(),
                                      [&](const site::Bus& b) { return b.port == t.port; });
        if (bus == site->buses.end()) return Refuse(403, "port is none of the site file's buses");
        t.site = site->name;
        t.bus = bus->name;
        t.formatIndex = bus->formatIndex;
        t.baudIndex = bus->baudIndex;
    } else {
        // Without a site file the port stands in as the bus's name, which keeps the totals of
        // different ports apart in Scrape.
        t.bus = t.port;
    }
    // Labelled by address even if the site file has a name for it, so a panel asked for by port
    // and by target can have two separate totals.
    t.panel = std::to_string(t.address);
    // An explicit format or speed takes precedence over what the site file gave for the bus.
    if (p.count("format")) {
        const auto f = std::find_if(FrameFormats.begin(), FrameFormats.end(),
                                    [&](const FrameFormat& x) { return get("format") == x.text; });
        if (f == FrameFormats.end()) return Refuse(400, "format: 8n1, 8n2, 8e1 or 8o1");
        // The target holds the position in the table, not the text, so it changes meaning if the
        // table is reordered.
        t.formatIndex = static_cast<std::uint8_t>(f - FrameFormats.begin());
    }
    if (p.count("speed")) {
        // A speed that is not a number in range is looked up as 0, so one test against the table
        // covers both kinds of bad value.
        const auto s = NumberIn(get("speed"), 1, 115200);
        const auto b = std::find(BaudRates.begin(), BaudRates.end(),
                                 static_cast<std::uint32_t>(s.value_or(0)));
        if (b == BaudRates.end()) return Refuse(400, "speed: one of the PC's speeds");
        t.baudIndex = static_cast<std::uint8_t>(b - BaudRates.begin());
    }
    return t;
}

Answer Exporter::Impl::Scrape(const ScrapeTarget& target, double timeoutSeconds) {
    const Clock::time_point start = Clock::now();
    // Room to write the answer before Prometheus gives up.
    const double margin = std::min(0.5, timeoutSeconds * 0.1);
    // A timeout of 10 s keeps back 0.5 s and gives a deadline 9.5 s after the start; one of 2 s
    // keeps back 0.2 s and leaves 1.8 s.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(timeoutSeconds - margin));
    ScrapeResult result;
    const std::shared_ptr<std::timed_mutex> bus = BusOf(target.port);
    // Queueing and reading share the one deadline: time spent waiting for the bus is taken from
    // the time left to read the panel.
    if (bus->try_lock_until(deadline)) {
        // The mutex is already locked; adopting it releases it on leaving the block, even by an
        // exception.
        std::lock_guard<std::timed_mutex> hold(*bus, std::adopt_lock);
        result = ScrapePanel(target, deadline);
    } else {
        result.reason = "queued";
    }
    // Counted from the arrival, so it includes the wait for the bus.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ExchangeCounts counts;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Totals belong to site, bus and panel together and grow over the exporter's life. They
        // are copied out under the lock, so that the text can be built without it.
        ExchangeCounts& total = exchanges[target.site + "/" + target.bus + "/" + target.panel];
        for (const auto& [outcome, n] : result.exchanges)
            total[outcome] += n;
        counts = total;
        figures.probes[result.up ? "up" : "down"] += 1;
    }
    // The status is 200 even for a panel that did not answer: the failure is reported in the text,
    // and other statuses are left to refused queries.
    return {200, ProbeText(target, result, counts)};
}

void Exporter::Impl::Routes() {
    const auto reply = [](httplib::Response& res, const Answer& a) {
        res.status = a.status;
        res.set_content(a.body, a.contentType.c_str());
    };
    server.Get("/probe", [this, reply](const httplib::Request& req, httplib::Response& res) {
        const double timeout =
            TimeoutOf(req.get_header_value("X-Prometheus-Scrape-Timeout-Seconds"));
        auto target = TargetOf(req.params);
        if (auto* refused = std::get_if<Answer>(&target)) return reply(res, *refused);
        reply(res, Scrape(std::get<ScrapeTarget>(target), timeout));
    });
    server.Get("/metrics", [this, reply](const httplib::Request& req, httplib::Response& res) {
        if (!req.params.empty()) return reply(res, Refuse(400, "/metrics takes no parameters"));
        std::lock_guard<std::mutex> lock(mutex);
        reply(res, {200, ExporterText(figures)});
    });
    server.Get("/", [reply](const httplib::Request&, httplib::Response& res) {
        reply(res, {200,
                    "hb27ctl exporter: /probe?target=PANEL, /probe?port=PORT&address=N, "
                    "/metrics\n",
                    "text/plain; charset=utf-8"});
    });
    // Called by the library once a response has been handled, on the thread that served it. The
    // handler's lock is gone by then, which matters as std::mutex cannot be locked twice by one
    // thread. A /metrics answer therefore does not count itself.
    server.set_logger([this](const httplib::Request&, const httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        figures.requests[std::to_string(res.status)] += 1;
    });
}

Exporter::Exporter(std::optional<site::Site> site) : impl_(std::make_unique<Impl>()) {
    impl_->site = std::move(site);
    // The server takes ownership of the pool it gets here and deletes it.
    impl_->server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    impl_->server.set_read_timeout(5, 0);
    impl_->server.set_write_timeout(5, 0);
    impl_->server.set_keep_alive_max_count(100);
    impl_->server.set_payload_max_length(1024);
    impl_->Routes();
}

Exporter::~Exporter() {
    Stop();
}

// Port 0 lets the system pick a free port and returns it; any other port is returned as given, or
// -1 when it cannot be bound.
int Exporter::Bind(const std::string& host, int port) {
    if (port == 0) return impl_->server.bind_to_any_port(host);
    return impl_->server.bind_to_port(host, port) ? port : -1;
}

void Exporter::Serve() {
    impl_->server.listen_after_bind();
}

void Exporter::Stop() {
    impl_->server.stop();
}

// Adds to the probe figures as a request to /probe does, but not to the request figures, which
// only the server's logger counts.
Answer Exporter::Probe(const std::multimap<std::string, std::string>& params,
                       double timeoutSeconds) {
    auto target = impl_->TargetOf(params);
    if (auto* refused = std::get_if<Answer>(&target)) return *refused;
    return impl_->Scrape(std::get<ScrapeTarget>(target), timeoutSeconds);
}

Answer Exporter::Metrics() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return {200, ExporterText(impl_->figures)};
}

// Splits at the last colon, so a bracketed IPv6 host keeps its own. ":8080" gives the loopback
// host and port 8080; a text without a colon is refused. Host and port may already be written when
// this returns false, so use them only on true.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty()) host = "127.0.0.1";
    const auto n = NumberIn(text.substr(colon + 1), 0, 65535);
    if (!n) return false;
    port = *n;
    return Printable(host);
}

double TimeoutOf(const std::string& header) {
    if (header.empty() || header.size() > 32) return kDefaultTimeoutSeconds;
    char* end = nullptr;
    const double seconds = std::strtod(header.c_str(), &end);
    // The whole header must be a number: "10" gives 10, while "10s" stops at the s and falls back
    // to the default, as do zero, negative and non-finite values. "900" passes here and is cut to
    // 300 below.
    if (end == header.c_str() || *end || !std::isfinite(seconds) || seconds <= 0)
        return kDefaultTimeoutSeconds;
    return std::min(seconds, 300.0);
}

}  // namespace hb27::exporter
