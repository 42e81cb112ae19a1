// hb27ctl watch, the real program against the simulated panel: one row a poll with each line's
// value as the panel shows it and its alarm mark; CSV rows that read back; the exit code says
// whether a poll failed; Ctrl+C ends it cleanly.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "jobs/Polling.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/common/Ser2net.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        // Line I: 5 digits "0.0" of 7500, alarm 10..20; line II: 3 digits "0" of 7502.
        sim.panel.SetRegister(4006, 5);
        sim.panel.SetRegister(4007, 1);
        sim.panel.SetRegister(4009, 1);
        sim.panel.SetFloat(7610, 10.0f);
        sim.panel.SetFloat(7611, 20.0f);
        sim.panel.SetRegister(4010, 3);
        sim.panel.SetRegister(4012, 2);
        sim.panel.SetFloat(7500, 25.55f);
        sim.panel.SetFloat(7502, -7.4f);
        sim.panel.SetFloat(7520, 0.125f);
    }
    test::SimulatedPanel sim;
};

TEST_F(Watch, PrintsEachPollAsThePanelShowsIt) {
    const test::Ran ran =
        test::Hb27ctl({"watch", "--interval", "0.2", "--count", "3", "--registers", "7520"});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    const auto lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 4u) << ran.out;
    EXPECT_NE(lines[0].find("I:7500  II:7502"), std::string::npos) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find("  25.6 ABOVE  -7  (0 digits)  (0 digits)  0.125"),
                  std::string::npos)
            << lines[i];
    }
}

TEST_F(Watch, CsvRowsReadBack) {
    const test::Ran ran = test::Hb27ctl({"watch", "--interval", "0.2", "--count", "2", "--csv"});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    const auto lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 5u) << ran.out;  // the header, two registers twice
    EXPECT_EQ(lines[0], "time,register,value");
    const auto first = jobs::ParseCsvRow(QString::fromStdString(lines[1]));
    const auto second = jobs::ParseCsvRow(QString::fromStdString(lines[2]));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->reg, 7500);
    EXPECT_EQ(first->value, 25.55f);
    EXPECT_EQ(second->reg, 7502);
    EXPECT_EQ(second->value, -7.4f);
}

TEST_F(Watch, AFailedPollShowsInTheRowAndTheExitCode) {
    // The setup's two reads and one poll pass; the next poll gets no answer.
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, 1, 0, 3});
    const test::Ran ran = test::Hb27ctl(
        {"watch", "--interval", "0.2", "--count", "3", "--retries", "0", "--timeout", "100"});
    EXPECT_EQ(ran.exitCode, 3) << ran.err;
    const auto lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 4u) << ran.out;
    EXPECT_NE(lines[2].find("(no reply)"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].find("(no reply)"), std::string::npos) << lines[3];
    EXPECT_NE(ran.err.find("1 of 3 polls failed"), std::string::npos) << ran.err;
}

TEST_F(Watch, CtrlCEndsItCleanly) {
    test::Process p({"--timeout", "500", "watch", "--interval", "0.2"});
    ASSERT_TRUE(sim.line->WaitForExchanges(5, 10s));
    p.Signal(SIGINT);
    const test::Ran ran = p.Wait(10s);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_GE(Lines(ran.out).size(), 3u) << ran.out;
    EXPECT_TRUE(ran.err.empty()) << ran.err;
}

// A device server that restarts under an unattended watch: a row says the connection was lost
// and why, the port is opened again as the windows do on their next exchange, a row says it is
// back, and the values follow again. The poll that found it lost counts as failed.
TEST_F(Watch, ADeviceServerThatRestartsIsConnectedAgain) {
    if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
    test::Ser2net server(sim.path(), "9600n82");
    const std::string name = server.RawName();
    test::Process p({"--timeout", "500", "--port", name, "watch", "--interval", "0.2"});
    ASSERT_TRUE(p.WaitForOutput("25.6 ABOVE", 20s)) << p.Wait(1s).err;
    server.Kill();
    ASSERT_TRUE(p.WaitForOutput("connection lost", 20s)) << p.Wait(1s).err;
    server.Start();
    ASSERT_TRUE(p.WaitForOutput("connection back", 30s)) << p.Wait(1s).err;
    sim.line->ClearExchanges();
    ASSERT_TRUE(sim.line->WaitForExchanges(2, 20s));
    p.Signal(SIGINT);
    const test::Ran ran = p.Wait(10s);
    EXPECT_EQ(ran.exitCode, 3) << ran.err;
    const auto lines = Lines(ran.out);
    const auto lost = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("connection lost") != std::string::npos;
    });
    ASSERT_NE(lost, lines.end());
    EXPECT_NE(lost->find(name + ": the server closed the connection"), std::string::npos) << *lost;
    const auto back = std::find_if(lost, lines.end(), [](const std::string& l) {
        return l.find("connection back") != std::string::npos;
    });
    ASSERT_NE(back, lines.end()) << ran.out;
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("connection") != std::string::npos; }),
              2)
        << "one row when it went, one when it came back:\n"
        << ran.out;
    EXPECT_TRUE(std::any_of(back, lines.end(), [](const std::string& l) {
        return l.find("  25.6 ABOVE  -7") != std::string::npos;
    })) << ran.out;
    EXPECT_NE(ran.err.find("polls failed (connection lost: 1)"), std::string::npos) << ran.err;
}

// Ctrl+C while the server is away ends the run at once, the CSV rows intact (the notes go to
// standard error beside them) and the exit code that of a port that failed.
TEST_F(Watch, CtrlCWhileTheServerIsAwayEndsIt) {
    if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
    test::Ser2net server(sim.path(), "9600n82");
    test::Process p(
        {"--timeout", "500", "--port", server.RawName(), "watch", "--interval", "0.2", "--csv"});
    ASSERT_TRUE(p.WaitForOutput(",7502,", 20s)) << p.Wait(1s).err;
    server.Kill();
    ASSERT_TRUE(p.WaitForError("connection lost", 20s)) << p.Wait(1s).err;
    p.Signal(SIGINT);
    const test::Ran ran = p.Wait(10s);
    EXPECT_EQ(ran.exitCode, 2) << ran.err;
    EXPECT_NE(ran.err.find("the connection did not come back"), std::string::npos) << ran.err;
    const auto lines = Lines(ran.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "time,register,value");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(jobs::ParseCsvRow(QString::fromStdString(lines[i]))) << lines[i];
}

}  // namespace
}  // namespace hb27
