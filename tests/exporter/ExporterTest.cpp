// The exporter against simulated panels on ptys: a live panel's series, a silent one's quick
// hb27_up 0, a bus held by another program, refused requests, and many scrapes at once across
// buses with a panel going silent mid-way.

#include <atomic>
#include <future>

#include "link/exchange/Link.h"
#include "tests/exporter/ExporterTestSupport.h"

namespace hb27::test {
namespace {

class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShowOnLineOne(first.panel, 42.5f);
        ShowOnLineOne(second.panel, 95.0f);  // above its band
    }
    TempDir locks;
    ScopedEnv lockDir{"HB27_LOCK_DIR", locks.path()};
    SimulatedPanel first{1, sim::PanelComm{3, 1, 2}};
    SimulatedPanel second{2, sim::PanelComm{4, 1, 2}};
    RunningExporter exporter{SiteOf({&first, &second}, {3, 4})};
};

TEST_F(ExporterTest, ALivePanelsSeriesNamedAsPrometheusUsersKnowThem) {
    first.panel.SetRegister(4029, 1u << 10);               // power failure
    first.panel.SetRegister(4030, 1u << 15 | 1u << 2);     // meter 3, general flag
    SetPanelClock(first.panel, std::time(nullptr) + 300);  // five minutes ahead
    const auto got = exporter.Get("/probe?target=panel1");
    ASSERT_EQ(got.status, 200);
    const std::string& b = got.body;
    const std::vector<std::string> who = {"site=\"prueba\"", "bus=\"bus1\"", "panel=\"panel1\""};
    EXPECT_EQ(Series(b, "hb27_up", who), 1) << b;
    EXPECT_NE(b.find("# HELP hb27_up "), std::string::npos);
    EXPECT_NE(b.find("# TYPE hb27_up gauge"), std::string::npos);
    EXPECT_NE(b.find("# TYPE hb27_exchanges_total counter"), std::string::npos);
    EXPECT_TRUE(Series(b, "hb27_scrape_duration_seconds", who));
    EXPECT_EQ(Series(b, "hb27_fault_flag", {"flag=\"power\""}), 1);
    EXPECT_EQ(Series(b, "hb27_fault_flag", {"flag=\"eeprom\""}), 0);
    EXPECT_FALSE(Series(b, "hb27_fault_flag", {"flag=\"service\""}));  // no fault
    EXPECT_EQ(Series(b, "hb27_meter_error", {"device=\"3\""}), 1);
    EXPECT_EQ(Series(b, "hb27_meter_error", {"device=\"10\""}), 0);
    EXPECT_EQ(Series(b, "hb27_comm_error", who), 1);
    const auto offset = Series(b, "hb27_clock_offset_seconds", who);
    ASSERT_TRUE(offset);
    EXPECT_GE(*offset, 240);
    EXPECT_LE(*offset, 360);
    EXPECT_EQ(Series(b, "hb27_line_value", {"line=\"1\"", "register=\"7520\""}), 42.5);
    EXPECT_EQ(Series(b, "hb27_line_in_alarm_band", {"line=\"1\""}), 1);
    EXPECT_FALSE(Series(b, "hb27_line_value", {"line=\"2\""}));  // a dark line
    EXPECT_GE(*Series(b, "hb27_exchanges_total", {"outcome=\"ok\""}), 5);

    // The other bus's panel, above its band; the same panel by port and address.
    const auto other = exporter.Get("/probe?port=" + second.path() + "&address=4");
    ASSERT_EQ(other.status, 200);
    EXPECT_EQ(Series(other.body, "hb27_line_in_alarm_band", {"bus=\"bus2\""}), 0) << other.body;
    EXPECT_EQ(Series(other.body, "hb27_line_value", {"panel=\"4\""}), 95);
}

TEST_F(ExporterTest, ASilentPanelIsDownAtOnceWithItsReason) {
    const auto got = exporter.Get("/probe?target=mudo1", 3);
    ASSERT_EQ(got.status, 200);  // not a hung scrape
    EXPECT_EQ(Series(got.body, "hb27_up", {"panel=\"mudo1\"", "reason=\"no_answer\""}), 0)
        << got.body;
    EXPECT_EQ(Series(got.body, "hb27_exchanges_total", {"outcome=\"no_answer\""}), 1);
    // The port was let go: the next scrape of the bus opens it again.
    EXPECT_EQ(Series(exporter.Get("/probe?target=panel1").body, "hb27_up"), 1);
}

TEST_F(ExporterTest, ABusHeldByAnotherSaysSoInsteadOfWaiting) {
    Link technician;
    technician.portLookup = [&](std::size_t) { return first.path(); };
    ASSERT_EQ(OpenPort(technician, 7, 1, 2), 1);
    const auto got = exporter.Get("/probe?target=panel1");
    EXPECT_EQ(Series(got.body, "hb27_up", {"reason=\"busy\""}), 0) << got.body;
    EXPECT_EQ(first.line->ExchangeCount(), 0u);
    ClosePort(technician);
    // Once the technician lets go, the exporter has the bus again.
    EXPECT_EQ(Series(exporter.Get("/probe?target=panel1").body, "hb27_up"), 1);
}

TEST_F(ExporterTest, BadRequestsGetAClear4xxAndTouchNothing) {
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {"/probe", 400},
        {"/probe?target=nadie", 404},
        {"/probe?target=panel1&target=panel2", 400},
        {"/probe?target=panel1&address=3", 400},
        {"/probe?foo=1", 400},
        {"/probe?port=" + first.path(), 400},
        {"/probe?port=" + first.path() + "&address=0", 400},
        {"/probe?port=" + first.path() + "&address=3x", 400},
        {"/probe?port=" + first.path() + "&address=3&speed=9601", 400},
        {"/probe?port=" + first.path() + "&address=3&format=7e1", 400},
        {"/probe?port=/dev/ttyS0&address=3", 403},  // none of the site's buses
        {"/probe?port=socket://10.0.0.1:4001&address=3", 403},
        {"/probe?target=" + std::string(300, 'a'), 400},
        {"/probe?target=%00", 400},
        {"/metrics?x=1", 400},
        {"/nothing", 404},
        {"/" + std::string(9000, 'a'), 414},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        EXPECT_EQ(exporter.Get(c.path).status, c.status);
    }
    EXPECT_EQ(first.line->ExchangeCount(), 0u);
    EXPECT_EQ(second.line->ExchangeCount(), 0u);
    const auto metrics = exporter.Get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_GE(*Series(metrics.body, "hb27_exporter_http_requests_total", {"code=\"400\""}), 10);
    EXPECT_TRUE(Series(metrics.body, "process_resident_memory_bytes"));
}

TEST_F(ExporterTest, ManyScrapesAtOnceAcrossBusesNoCrossTalkAndASilentPanelMidWay) {
    SimulatedPanel third{3, sim::PanelComm{5, 1, 2}};
    ShowOnLineOne(third.panel, 7.0f);
    RunningExporter three(SiteOf({&first, &second, &third}, {3, 4, 5}));
    const float shown[] = {42.5f, 95.0f, 7.0f};
    constexpr int kRounds = 5, kPerBus = 3;
    std::atomic<int> done{0}, hung{0}, wrong{0}, down{0};
    std::vector<std::future<void>> scrapers;
    for (int bus = 0; bus < 3; ++bus)
        for (int k = 0; k < kPerBus; ++k)
            scrapers.push_back(std::async(std::launch::async, [&, bus] {
                const std::string name = "panel" + std::to_string(bus + 1);
                for (int round = 0; round < kRounds; ++round) {
                    // A time-out the queue of this bus can keep: the answer comes in time.
                    const auto got = three.Get("/probe?target=" + name, 4);
                    if (got.status != 200) {
                        ++hung;
                        continue;
                    }
                    const auto up = Series(got.body, "hb27_up", {"panel=\"" + name + "\""});
                    if (!up) ++wrong;
                    if (up == 0) {
                        ++down;
                        continue;
                    }
                    const auto v = Series(got.body, "hb27_line_value");
                    if (v != shown[bus] || got.body.find("bus=\"bus" + std::to_string(bus + 1) +
                                                         "\"") == std::string::npos)
                        ++wrong;
                    ++done;
                }
            }));
    // The second bus's panel goes silent once the scrapes are under way.
    ASSERT_TRUE(Eventually([&] { return done.load() >= 6; }, std::chrono::seconds(60)));
    second.panel.InjectFault({sim::Fault::Kind::NoReply, -1});
    for (auto& s : scrapers)
        s.get();
    EXPECT_EQ(hung.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(down.load(), 0);  // the silent panel's scrapes, down but answered
    EXPECT_EQ(done.load() + down.load(), 3 * kPerBus * kRounds);
    // The other buses went on while the second's panel was silent.
    EXPECT_EQ(Series(three.Get("/probe?target=panel3").body, "hb27_up"), 1);
}

}  // namespace
}  // namespace hb27::test
