#pragma once
// The exporter in the test's own process, serving simulated panels on ptys, asked over HTTP on
// the loopback like Prometheus asks it.

#include <gtest/gtest.h>

#include <httplib.h>

#include <ctime>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "exporter/Exporter.h"
#include "site/SiteFile.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/common/TestSupport.h"

namespace hb27::test {

// The exporter listening on a free port of 127.0.0.1 for as long as it lives.
class RunningExporter {
public:
    explicit RunningExporter(std::optional<site::Site> site) : exporter_(std::move(site)) {
        port = exporter_.Bind("127.0.0.1", 0);
        if (port <= 0) throw std::runtime_error("the exporter cannot bind");
        thread_ = std::thread([this] { exporter_.Serve(); });
    }
    ~RunningExporter() {
        exporter_.Stop();
        thread_.join();
    }

    // GET path with the scrape time-out header; status -1 when no answer came in time.
    struct Got {
        int status = -1;
        std::string body;
    };
    Got Get(const std::string& path, double timeoutSeconds = 5) const {
        httplib::Client client("127.0.0.1", port);
        const auto whole = static_cast<time_t>(timeoutSeconds);
        client.set_read_timeout(whole + 1, 0);  // a hung scrape shows as no answer
        const httplib::Headers headers = {
            {"X-Prometheus-Scrape-Timeout-Seconds", std::to_string(timeoutSeconds)}};
        const auto r = client.Get(path.c_str(), headers);
        if (!r) return {};
        return {r->status, r->body};
    }

    int port = 0;

private:
    exporter::Exporter exporter_;
    std::thread thread_;
};

// The value of the one series named `name` whose labels include every `name="value"` of
// `labels`; none when there is no such series.
inline std::optional<double> Series(const std::string& body, const std::string& name,
                                    const std::vector<std::string>& labels = {}) {
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "{", 0) != 0 && line.rfind(name + " ", 0) != 0) continue;
        bool all = true;
        for (const std::string& l : labels)
            all = all && line.find(l) != std::string::npos;
        if (all) return std::stod(line.substr(line.rfind(' ') + 1));
    }
    return std::nullopt;
}

// A local time's clock registers on a simulated panel.
inline void SetPanelClock(sim::Panel& panel, std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    panel.SetRegister(4022, static_cast<std::uint32_t>(t.tm_year + 1900));
    panel.SetRegister(4023, static_cast<std::uint32_t>((t.tm_mon + 1) * 100 + t.tm_mday));
    panel.SetRegister(4024, static_cast<std::uint32_t>(t.tm_hour * 100 + t.tm_min));
}

// Line 1 shows register 7520 holding `value` with an alarm band of 10..80; the other lines are
// dark.
inline void ShowOnLineOne(sim::Panel& panel, float value) {
    panel.SetRegister(4006, 5);
    panel.SetRegister(4007, 1);
    panel.SetRegister(4008, 20);
    panel.SetRegister(4009, 1);
    panel.SetFloat(7610, 10);
    panel.SetFloat(7611, 80);
    for (int n = 1; n < 4; ++n)
        panel.SetRegister(4006 + 4 * n, 0);
    panel.SetFloat(7520, value);
}

// A site of one bus a panel, each bus the pty of one simulated panel at its address.
inline site::Site SiteOf(const std::vector<const SimulatedPanel*>& panels,
                         const std::vector<int>& addresses) {
    site::Site s{"prueba", {}};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        s.buses.push_back({"bus" + n,
                           panels[i]->path(),
                           1,
                           2,
                           {{"panel" + n, addresses[i], ""}, {"mudo" + n, 200, ""}}});
    }
    return s;
}

}  // namespace hb27::test
