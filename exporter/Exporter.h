#pragma once
// hb27ctl exporter: the panels' Prometheus exporter. An HTTP endpoint in the multi-target form:
// /probe?target=PANEL (a panel of the site file) or /probe?port=PORT&address=N[&format=F]
// [&speed=S] scrapes one panel and answers its series; /metrics answers the exporter's own.
// Scrapes of one bus (one port) queue behind each other, buses are scraped in parallel; each
// scrape ends within Prometheus's scrape time-out (its X-Prometheus-Scrape-Timeout-Seconds
// header), a panel that does not answer giving hb27_up 0 at once. Between scrapes every port is
// let go. The HTTP server is cpp-httplib's; the exposition format prometheus-cpp's.
//
//   Exporter e(site);                          // std::nullopt: ad-hoc targets only
//   int port = e.Bind("127.0.0.1", 9727);      // 0 picks a free port; -1 when it cannot bind
//   std::thread t([&] { e.Serve(); });  ...  e.Stop(); t.join();

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "site/SiteFile.h"

namespace hb27::exporter {

inline constexpr int kDefaultPort = 9727;
// Prometheus's default scrape time-out, for a request without the header.
inline constexpr double kDefaultTimeoutSeconds = 10;

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; version=0.0.4; charset=utf-8";
};

class Exporter {
public:
    explicit Exporter(std::optional<site::Site> site);
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    // Binds the listening socket; the port, or -1.
    int Bind(const std::string& host, int port);
    // Answers requests until Stop().
    void Serve();
    void Stop();

    // A /probe with these query parameters and this scrape time-out (the HTTP side's answer,
    // for tests without a socket as well).
    Answer Probe(const std::multimap<std::string, std::string>& params, double timeoutSeconds);
    Answer Metrics() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "127.0.0.1:9727", "[::1]:9727", ":9727" (loopback) into host and port; false when it is none.
bool ParseListen(const std::string& text, std::string& host, int& port);

// The scrape time-out a request's header gives, in seconds; the default without one or for one
// that is no positive number; at most 300.
double TimeoutOf(const std::string& header);

}  // namespace hb27::exporter
