// hb27ctl over the network: the real program against two serial device servers (ser2net on the
// loopback, each serving a simulated panel's pty), both in one run.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "backup/Backup.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/common/Ser2net.h"

namespace hb27::test {
namespace {

QJsonObject JsonOf(const Ran& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

class CliNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
        FillPanel(first.panel);
        FillPanel(second.panel, 1);
        // One server in raw TCP, the other in RFC 2217: the PC sets that one's line.
        firstServer = std::make_unique<Ser2net>(first.path(), "9600n82");
        secondServer = std::make_unique<Ser2net>(second.path(), "19200n81");
        firstName = firstServer->RawName();
        secondName = secondServer->TelnetName();
    }

    TempFolder folder;
    SimulatedPanel first{1, sim::PanelComm{1, 1, 2}};
    SimulatedPanel second{2, sim::PanelComm{1, 1, 2}};
    std::unique_ptr<Ser2net> firstServer, secondServer;
    std::string firstName, secondName;
};

TEST_F(CliNetwork, BacksUpAndComparesThePanelsOfTwoServersInOneRun) {
    const std::string pattern = folder / "{port}-{address}.json";
    const Ran b = Hb27ctl({"--port", firstName, "--port", secondName, "backup", pattern});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // A line per panel naming its server and address; one file each, naming the port.
    for (const std::string& name : {firstName, secondName}) {
        SCOPED_TRACE(name);
        EXPECT_NE(b.out.find(name + " address 1: backed up to "), std::string::npos) << b.out;
        const std::size_t scheme = name.find("://");
        std::string file = name.substr(0, scheme) + "-" + name.substr(scheme + 3);
        std::replace(file.begin(), file.end(), ':', '-');
        const std::string path = folder / (file + "-1.json");
        ASSERT_TRUE(std::filesystem::exists(path)) << b.out;
        const backup::Loaded loaded = backup::LoadFile(QString::fromStdString(path));
        ASSERT_TRUE(loaded.backup);
        EXPECT_EQ(loaded.backup->panel.port.toStdString(), name);
    }

    // Each panel against the first one's file, in JSON: the second differs, the first not.
    const std::string firstFile =
        folder / ("socket-127.0.0.1-" + std::to_string(firstServer->rawPort) + "-1.json");
    const Ran d = Hb27ctl({"--json", "--port", firstName, "--port", secondName, "diff", firstFile});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const QJsonArray panels = JsonOf(d).value("panels").toArray();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0].toObject().value("port").toString().toStdString(), firstName);
    EXPECT_EQ(panels[1].toObject().value("port").toString().toStdString(), secondName);
    EXPECT_TRUE(panels[0].toObject().value("differences").toArray().isEmpty());
    EXPECT_FALSE(panels[1].toObject().value("differences").toArray().isEmpty());

    // A server gone: its panel's line says which server and why; the other is backed up.
    secondServer->Kill();
    const Ran gone = Hb27ctl({"--port", firstName, "--port", secondName, "backup", pattern});
    EXPECT_EQ(gone.exitCode, 2) << gone.out << gone.err;
    EXPECT_NE(gone.out.find(firstName + " address 1: backed up to "), std::string::npos);
    EXPECT_NE(gone.err.find(secondName), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("connection refused"), std::string::npos) << gone.err;
}

// Over raw TCP the PC cannot set the server's line. A new speed or format is refused (exit code
// 4, not a usage error) with the server's RFC 2217 port or a local one as the way, nothing
// written; a scan of every speed and format says it tried addresses only, at the server's line.
TEST_F(CliNetwork, OverRawTcpTheServersLineIsTheOnlyOneTried) {
    first.line->ClearExchanges();
    for (const char* change : {"--to-baud", "--to-format"}) {
        SCOPED_TRACE(change);
        const Ran r = Hb27ctl({"--port", firstName, "change-comm", change,
                               std::string(change) == "--to-baud" ? "19200" : "8e1"});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find("rfc2217://HOST:PORT"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("line to the new format and speed first"), std::string::npos) << r.err;
    }
    for (const sim::Exchange& e : first.line->Exchanges())
        EXPECT_EQ(e.request[1], 3) << "only reads went out";
    EXPECT_EQ(first.panel.Comm().speedCode, 2);
    EXPECT_EQ(first.panel.Comm().frameFormat, 1);

    const Ran none = Hb27ctl(
        {"--port", firstName, "scan", "--addresses", "2-3", "--bauds", "all", "--formats", "all"});
    EXPECT_EQ(none.exitCode, 3) << none.err;
    EXPECT_NE(none.err.find(firstName + ": no panel answered at addresses 2..3 (addresses only, "
                                        "at the server's line; use rfc2217:// to try speeds and "
                                        "formats)"),
              std::string::npos)
        << none.err;
    EXPECT_EQ(none.err.find("115200"), std::string::npos) << none.err;
    const Ran found = Hb27ctl({"--port", firstName, "scan", "--addresses", "1-2"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find(firstName + ": panel at address 1, at the server's line"),
              std::string::npos)
        << found.out;
}

}  // namespace
}  // namespace hb27::test
