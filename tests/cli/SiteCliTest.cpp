// hb27ctl --site and check: the real program on the panels a site file names, behind two
// serial device servers (ser2net on the loopback, each serving a simulated panel's pty).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backup/Backup.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/common/Ser2net.h"

namespace hb27::test {
namespace {

QJsonObject JsonOf(const Ran& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

class SiteCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
        FillPanel(north.panel);
        FillPanel(south.panel, 1);
        northServer = std::make_unique<Ser2net>(north.path(), "9600n82");
        southServer = std::make_unique<Ser2net>(south.path(), "19200n81");
        site = folder / "site.toml";
        std::ofstream(site) << "name = \"Prueba\"\n"
                            << "[[bus]]\nname = \"norte\"\nport = \"" << northServer->RawName()
                            << "\"\n[[bus.panel]]\nname = \"norte-1\"\naddress = 3\n"
                            << "[[bus.panel]]\nname = \"norte-mudo\"\naddress = 9\n"
                            << "[[bus]]\nname = \"sur\"\nport = \"" << southServer->TelnetName()
                            << "\"\nformat = \"8n1\"\nspeed = 19200\n"
                            << "[[bus.panel]]\nname = \"sur-1\"\naddress = 4\n"
                            << "notes = \"junto a la escalera\"\n";
    }

    TempFolder folder;
    SimulatedPanel north{1, sim::PanelComm{3, 1, 2}};
    SimulatedPanel south{2, sim::PanelComm{4, 0, 4}};
    std::unique_ptr<Ser2net> northServer, southServer;
    std::string site;
};

TEST_F(SiteCli, ReadsNamedPanelsAcrossTwoServersKeyedByName) {
    const Ran r =
        Hb27ctl({"--site", site, "--panel", "norte-1", "--panel", "sur-1", "--json", "clock"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject doc = JsonOf(r);
    EXPECT_EQ(doc["site"].toString(), "Prueba");
    const QJsonObject panels = doc["panels"].toObject();
    ASSERT_EQ(panels.keys(), (QStringList{"norte-1", "sur-1"}));
    EXPECT_EQ(panels["norte-1"]["bus"].toString(), "norte");
    EXPECT_EQ(panels["norte-1"]["address"].toInt(), 3);
    EXPECT_EQ(panels["sur-1"]["notes"].toString(), "junto a la escalera");
    EXPECT_TRUE(panels["sur-1"]["blocks"].toObject().contains("clock"));
    // Each panel was asked at its own address on its own bus, and the silent one not at all.
    EXPECT_EQ(Requests(*north.line), (std::vector<Request>{{3, 4022, 3}}));
    EXPECT_EQ(Requests(*south.line), (std::vector<Request>{{3, 4022, 3}}));
}

TEST_F(SiteCli, ALinePerPanelNamingIt) {
    const Ran r = Hb27ctl({"--site", site, "--bus", "sur", "status"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("sur-1 address 4: status flags set: none"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("norte"), std::string::npos) << r.out;
}

// A block read goes under a line naming its panel and bus, one panel after the other.
TEST_F(SiteCli, EachPanelsReadStandsUnderItsName) {
    const Ran r =
        Hb27ctl({"--site", site, "--panel", "norte-1", "--panel", "sur-1", "read", "clock"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("norte-1 (norte, address 3):\nclock (4022..4024)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("sur-1 (sur, address 4):\nclock (4022..4024)"), std::string::npos)
        << r.out;
}

// The panels of one bus are watched together, each in turn on the one line, every row named by
// its panel; one that does not answer its setup is named and the others go on.
TEST_F(SiteCli, WatchesThePanelsOfABusTogetherTheirRowsNamed) {
    const Ran r = Hb27ctl(
        {"--site", site, "--bus", "norte", "--timeout", "200", "watch", "--count", "2", "--csv"});
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("panel,time,register,value\n", 0), 0u) << r.out;
    int rows = 0;
    for (std::size_t at = r.out.find("\nnorte-1,"); at != std::string::npos;
         at = r.out.find("\nnorte-1,", at + 1))
        ++rows;
    EXPECT_GE(rows, 2) << r.out;
    EXPECT_EQ(r.out.find("norte-mudo,"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("norte-mudo address 9: no answer reading the display lines' setup"),
              std::string::npos)
        << r.err;
    // The panel that answers had its setup read and then each of its polls.
    EXPECT_GE(Requests(*north.line).size(), 3u);
}

TEST_F(SiteCli, BacksUpEveryPanelIntoAFileNamedForIt) {
    const Ran r = Hb27ctl({"--site", site, "--panel", "norte-1", "--panel", "sur-1", "backup",
                           folder / "{site}-{panel}.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"norte-1", "sur-1"}) {
        const std::string path = folder / ("Prueba-" + std::string(name) + ".json");
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << r.out;
        EXPECT_TRUE(backup::LoadFile(QString::fromStdString(path)).backup);
    }
    // Several panels into one file name would overwrite each other: refused before any is asked.
    const Ran same = Hb27ctl({"--site", site, "--all", "backup", folder / "one.json"});
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_NE(same.err.find("{panel}"), std::string::npos) << same.err;
}

TEST_F(SiteCli, CheckTellsAnOfficeWhatNeedsAttentionByItsExitCode) {
    // Every panel answers and is well: 0.
    Ran r = Hb27ctl({"--site", site, "--bus", "sur", "check"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("sur-1 address 4: answers; faults: none; meter errors: none; clock"),
              std::string::npos)
        << r.out;

    // A fault flag and a meter's error: 7, named.
    south.panel.SetRegister(4029, 1u << 10);
    south.panel.SetRegister(4030, 1u << 2);
    r = Hb27ctl({"--site", site, "--bus", "sur", "--json", "check"});
    EXPECT_EQ(r.exitCode, 7) << r.err;
    const QJsonObject sur = JsonOf(r)["panels"].toObject()["sur-1"].toObject();
    EXPECT_EQ(sur["faults"].toArray(), QJsonArray{"power"});
    EXPECT_EQ(sur["meterErrors"].toArray(), QJsonArray{3});
    EXPECT_TRUE(sur["attention"].toBool());

    // The whole site (check's default): the silent panel's 3 outranks the fault's 7.
    r = Hb27ctl({"--timeout", "100", "--retries", "0", "--site", site, "check"});
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_NE(r.err.find("norte-mudo address 9"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("norte-1 address 3: answers"), std::string::npos) << r.out;
}

TEST_F(SiteCli, ABadSiteFileOrNameIsRefusedBeforeAnyPanelIsAsked) {
    const std::string bad = folder / "bad.toml";
    std::ofstream(bad) << "name = \"x\"\n[[bus]]\nname = \"b\"\nport = \"/dev/null\"\n"
                       << "[[bus.panel]]\nname = \"p\"\naddress = 300\n";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"--site", bad, "--all", "read"}, 5, bad + ":7:11: the address must be 1..247"},
        {{"--site", site, "--panel", "nadie", "read"}, 1, "no panel named 'nadie'"},
        {{"--site", site, "read"}, 1, "choose panels with --panel"},
        {{"--site", site, "--all", "--port", "COM2", "read"}, 1, "--site names the ports"},
        {{"--site", site, "--all", "change-comm", "--to-address", "2"}, 1, "not on a site"},
        {{"--panel", "x", "read"}, 1, "--panel and --bus choose panels of a --site FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Ran r = Hb27ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_TRUE(Requests(*north.line).empty());
}

}  // namespace
}  // namespace hb27::test
