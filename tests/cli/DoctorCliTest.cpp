// hb27ctl doctor and --echo: the real program against the simulated panel on a pty. The doctor's
// exit code and --json findings for a healthy panel, an echoing line, a noisy one, a panel at
// other settings, a silent line and a port that is not there; its steps printed as they run; the
// same through a site file; and the echo setting taking a read through an echoing line.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <functional>

#include "tests/cli/CliTestSupport.h"

namespace hb27::test {
namespace {

using namespace std::chrono_literals;
using K = sim::Fault::Kind;

QJsonObject JsonOf(const Ran& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

struct CliCase {
    const char* what;
    sim::PanelComm comm;
    std::function<void(SimulatedPanel&)> fault;
    int exitCode;
    const char* verdict;
    const char* cause;
    QJsonObject fix;  // empty: none
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.what;
}

std::vector<CliCase> CliCases() {
    const sim::PanelComm usual{1, 1, 2};
    const auto none = [](SimulatedPanel&) {};
    return {
        {"healthy", usual, none, 0, "healthy", "healthy", {}},
        {"echo", usual,
         [](SimulatedPanel& s) {
             s.panel.InjectFault({K::Echo, -1});
         },
         8, "found-cause", "echo", QJsonObject{{"kind", "echo"}, {"echo", "on"}}},
        {"noisy",
         usual,
         [](SimulatedPanel& s) {
             s.panel.InjectFault({K::Damage, -1, 30});
         },
         8,
         "found-cause",
         "noisy",
         {}},
        {"elsewhere",
         {2, 0, 4},
         none,
         8,
         "found-cause",
         "panel-elsewhere",
         QJsonObject{{"kind", "settings"}, {"address", 2}, {"format", "8e1"}, {"baud", 19200}}},
        {"silent",
         usual,
         [](SimulatedPanel& s) {
             s.panel.InjectFault({K::NoReply, -1});
         },
         9,
         "nothing-heard",
         "nothing-heard",
         {}},
    };
}

class DoctorCli : public ::testing::TestWithParam<CliCase> {
protected:
    TempFolder folder;
};

TEST_P(DoctorCli, ExitCodeAndFindingsAsData) {
    const CliCase& c = GetParam();
    SimulatedPanel sim{1, c.comm};
    c.fault(sim);
    const Ran r = Hb27ctl({"doctor", "--json"});
    ASSERT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    const QJsonObject panel = JsonOf(r)["panels"].toArray().at(0).toObject();
    EXPECT_EQ(panel["verdict"].toString(), c.verdict);
    const QJsonArray findings = panel["findings"].toArray();
    ASSERT_EQ(findings.size(), 1) << r.out;
    const QJsonObject f = findings.at(0).toObject();
    EXPECT_EQ(f["cause"].toString(), c.cause);
    for (const char* key : {"line", "evidence", "action"})
        EXPECT_FALSE(f[key].toString().isEmpty()) << key;
    EXPECT_EQ(f["fix"].toObject(), c.fix);
    // Words in English by default; the keys stay as they are in any language.
    EXPECT_EQ(f["line"].toString().contains(" de "), false) << f["line"].toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, DoctorCli, ::testing::ValuesIn(CliCases()),
                         [](const ::testing::TestParamInfo<CliCase>& p) {
                             return std::string(p.param.what);
                         });

TEST(DoctorCliRun, PrintsItsStepsThenTheFindingInTheLanguageAsked) {
    TempFolder folder;
    SimulatedPanel sim;
    sim.panel.InjectFault({K::Echo, -1});
    const Ran r = Hb27ctl({"doctor"});
    ASSERT_EQ(r.exitCode, 8) << r.err;
    EXPECT_NE(r.out.find("COM1 address 1: step 1 of 4: Port: opening"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("step 2 of 4: Listening to the bus, sending nothing (1.5 s)"),
              std::string::npos);
    EXPECT_NE(r.out.find("COM1 address 1: echo: The adapter gives each request back before the "
                         "reply"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  what to do: Turn --echo on\n"), std::string::npos) << r.out;
    const Ran es = Hb27ctl({"doctor", "--lang", "es"});
    EXPECT_NE(es.out.find("  qué hacer: Active --echo\n"), std::string::npos) << es.out;
}

// Another master heard on the bus: said, and nothing sent, unless asked to ask all the same.
TEST(DoctorCliRun, AnotherMasterOnTheBusIsNamedAndNothingSentUnlessAsked) {
    TempFolder folder;
    SimulatedPanel sim;
    sim.line->SetOtherMaster({{5, 6}, 100ms});
    const Ran r = Hb27ctl({"doctor", "--json"});
    ASSERT_EQ(r.exitCode, 8) << r.err;
    const QJsonArray findings =
        JsonOf(r)["panels"].toArray().at(0).toObject()["findings"].toArray();
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings.at(0).toObject()["cause"].toString(), "other-master");
    EXPECT_NE(findings.at(0).toObject()["evidence"].toString().indexOf("5, 6"), -1);
    EXPECT_EQ(sim.line->ExchangeCount(), 0u);

    const Ran anyway = Hb27ctl({"doctor", "--json", "--despite-master"});
    ASSERT_EQ(anyway.exitCode, 8) << anyway.err;
    const QJsonArray both =
        JsonOf(anyway)["panels"].toArray().at(0).toObject()["findings"].toArray();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.at(0).toObject()["cause"].toString(), "other-master");
    // The panel was asked and answered. The other master's polls share the one bus, so on a busy
    // machine one may run into a reply, which the doctor then counts as damaged.
    const QString asked = both.at(1).toObject()["cause"].toString();
    EXPECT_TRUE(asked == "healthy" || asked == "noisy") << asked.toStdString();
    EXPECT_GT(sim.line->ExchangeCount(), 0u);
}

TEST(DoctorCliRun, APortThatIsNotThereIsTheCause) {
    TempFolder folder;
    const Ran r = Hb27ctl({"doctor", "--json", "--port", folder / "no-adapter"});
    ASSERT_EQ(r.exitCode, 8) << r.err;
    const QJsonObject panel = JsonOf(r)["panels"].toArray().at(0).toObject();
    const QJsonObject f = panel["findings"].toArray().at(0).toObject();
    EXPECT_EQ(f["cause"].toString(), "port");
    EXPECT_EQ(f["action"].toString(), "Plug the adapter in, or choose another --port");
}

TEST(DoctorCliRun, RunsOnTheSitesPanelsByName) {
    TempFolder folder;
    SimulatedPanel sim{1, sim::PanelComm{3, 0, 4}};
    const std::string site = folder / "site.toml";
    std::ofstream(site) << "name = \"Prueba\"\n[[bus]]\nname = \"norte\"\nport = \"" << sim.path()
                        << "\"\nformat = \"8n1\"\nspeed = 19200\n"
                        << "[[bus.panel]]\nname = \"norte-1\"\naddress = 3\n";
    const Ran r = Hb27ctl({"--site", site, "--panel", "norte-1", "--json", "doctor"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const QJsonObject panel = JsonOf(r)["panels"].toObject()["norte-1"].toObject();
    EXPECT_EQ(panel["verdict"].toString(), "healthy");
    EXPECT_EQ(panel["findings"].toArray().at(0).toObject()["cause"].toString(), "healthy");
}

// Through a line that echoes every request, a read fails until --echo on drops the echo.
TEST(DoctorCliRun, EchoOnTakesAReadThroughAnEchoingLine) {
    TempFolder folder;
    SimulatedPanel sim;
    sim.panel.SetRegister(4025, 77);
    sim.panel.InjectFault({K::Echo, -1});
    const Ran without = Hb27ctl({"read", "brightness"});
    EXPECT_EQ(without.exitCode, 3) << without.out << without.err;
    const Ran with = Hb27ctl({"--echo", "on", "read", "brightness", "--json"});
    ASSERT_EQ(with.exitCode, 0) << with.err;
    EXPECT_NE(with.out.find("77"), std::string::npos) << with.out;
    EXPECT_EQ(Hb27ctl({"--echo", "maybe", "read"}).exitCode, 1);
}

}  // namespace
}  // namespace hb27::test
