// A real Prometheus server (Debian's, started here with a generated configuration in a
// temporary folder, on the loopback) scraping the exporter, which serves simulated panels on a
// pty and behind ser2net: its query API shows hb27_up 1 for a live panel and 0 for a silent
// one, a fault flag set in the panel as its series, and the clock offset of a panel set five
// minutes ahead.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <memory>

#include <signal.h>
#include <sys/wait.h>

#include "tests/common/Ser2net.h"
#include "tests/exporter/ExporterTestSupport.h"

namespace hb27::test {
namespace {

const char* const kPrometheus = "/usr/bin/prometheus";

class PrometheusServer {
public:
    PrometheusServer(const std::string& config, std::uint16_t port) : port_(port) {
        std::ofstream(dir_ / "prometheus.yml") << config;
        pid_ = fork();
        if (pid_ == 0) {
            const std::string log = dir_ / "prometheus.log";
            if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr))
                _exit(126);
            const std::string configArg = "--config.file=" + (dir_ / "prometheus.yml");
            const std::string dataArg = "--storage.tsdb.path=" + (dir_ / "data");
            const std::string listenArg = "--web.listen-address=127.0.0.1:" + std::to_string(port);
            execl(kPrometheus, kPrometheus, configArg.c_str(), dataArg.c_str(), listenArg.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PrometheusServer() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    // The value of the instant query's first series; none when it gives none (yet).
    std::optional<double> Query(const std::string& promql) const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(5, 0);
        const auto r = client.Get("/api/v1/query", httplib::Params{{"query", promql}}, {});
        if (!r || r->status != 200) return std::nullopt;
        const QJsonObject doc =
            QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
        const QJsonArray result = doc["data"].toObject()["result"].toArray();
        if (result.isEmpty()) return std::nullopt;
        return result.first().toObject()["value"].toArray()[1].toString().toDouble();
    }

    // Waits (within a minute) for the query to give `wanted`.
    bool Shows(const std::string& promql, double wanted) const {
        return Eventually([&] { return Query(promql) == wanted; }, std::chrono::seconds(60));
    }

private:
    TempDir dir_;
    std::uint16_t port_;
    pid_t pid_ = -1;
};

TEST(Prometheus, ScrapesTheExporterAndSeesThePanelsAsTheyAre) {
    if (access(kPrometheus, X_OK) != 0) GTEST_SKIP() << "prometheus is not installed";
    if (!Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
    TempDir locks;
    ScopedEnv lockDir{"HB27_LOCK_DIR", locks.path()};
    SimulatedPanel onPty{1, sim::PanelComm{3, 1, 2}};
    SimulatedPanel behindServer{2, sim::PanelComm{4, 1, 2}};
    ShowOnLineOne(onPty.panel, 12);
    ShowOnLineOne(behindServer.panel, 34);
    Ser2net server(behindServer.path(), "9600n82", false);
    site::Site s{"prueba",
                 {{"local", onPty.path(), 1, 2, {{"pty", 3, ""}, {"silent", 9, ""}}},
                  {"remote", server.RawName(), 1, 2, {{"net", 4, ""}}}}};
    RunningExporter exporter(s);

    const std::uint16_t port = FreeTcpPort();
    std::ostringstream config;
    config << "global:\n  scrape_interval: 2s\n  scrape_timeout: 2s\n"
           << "scrape_configs:\n  - job_name: hb27\n    metrics_path: /probe\n"
           << "    static_configs:\n      - targets: [pty, silent, net]\n"
           << "    relabel_configs:\n"
           << "      - source_labels: [__address__]\n        target_label: __param_target\n"
           << "      - source_labels: [__param_target]\n        target_label: instance\n"
           << "      - target_label: __address__\n        replacement: 127.0.0.1:" << exporter.port
           << "\n";
    PrometheusServer prometheus(config.str(), port);

    EXPECT_TRUE(prometheus.Shows("hb27_up{panel=\"pty\"}", 1));
    EXPECT_TRUE(prometheus.Shows("hb27_up{panel=\"net\"}", 1));
    EXPECT_TRUE(prometheus.Shows("hb27_up{panel=\"silent\",reason=\"no_answer\"}", 0));
    EXPECT_TRUE(prometheus.Shows("hb27_line_value{panel=\"net\",line=\"1\"}", 34));

    behindServer.panel.SetRegister(4029, 1u << 14);  // EEPROM
    EXPECT_TRUE(prometheus.Shows("hb27_fault_flag{panel=\"net\",flag=\"eeprom\"}", 1));

    // Five minutes ahead: the offset follows, in whole minutes (the panel keeps no seconds).
    SetPanelClock(onPty.panel, std::time(nullptr) + 300);
    const std::string ahead = "hb27_clock_offset_seconds{panel=\"pty\"} > 200";
    ASSERT_TRUE(
        Eventually([&] { return prometheus.Query(ahead).has_value(); }, std::chrono::seconds(60)));
    EXPECT_GE(*prometheus.Query(ahead), 240);
    EXPECT_LE(*prometheus.Query(ahead), 360);
}

}  // namespace
}  // namespace hb27::test
