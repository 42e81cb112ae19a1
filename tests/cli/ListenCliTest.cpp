// hb27ctl listen against a known stream written into a pty: each frame printed as it passes, the
// summary per slave record of a backup file (or per address without one), as text in both
// languages, as CSV rows and as JSON; nothing sent; ended by Ctrl+C or by --seconds; exit 2 for
// a port that will not open.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QRegularExpression>

#include <memory>

#include <signal.h>

#include "backup/Backup.h"
#include "sim/MeasurementBus.h"
#include "sim/Meter.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/common/ListenStream.h"

namespace hb27 {
namespace {

using namespace test::listen;
using std::chrono::seconds;

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ListenCli : public ::testing::Test {
protected:
    // A backup whose records name the known stream's meters: 1 at 3 (100 x2, unsigned int),
    // 2 at 4 (10 x1), 3 at 9 (0 x1), 4 at 12 (never polled); the panel flags device 3.
    std::string RecordsFile() {
        backup::Backup b;
        b.savedAt = QDateTime::currentDateTimeUtc();
        backup::Registers slaves, bus{{4003, 5}, {4004, 1}, {4005, 2}},
            status{{4029, 0}, {4030, 1u << 2}};
        for (int r = 4300; r < 4350; ++r)
            slaves[r] = 0;
        const int records[4][3] = {{3, 100, 2}, {4, 10, 1}, {9, 0, 1}, {12, 0, 1}};
        for (int k = 0; k < 4; ++k) {
            slaves[4300 + 5 * k] = static_cast<std::uint32_t>(records[k][0]);
            slaves[4301 + 5 * k] = static_cast<std::uint32_t>(records[k][1]);
            slaves[4302 + 5 * k] = static_cast<std::uint32_t>(records[k][2]);
            slaves[4303 + 5 * k] = kUnsignedInt;
            slaves[4304 + 5 * k] = 1;
        }
        b.blocks = {{"slaves", slaves}, {"bus", bus}, {"status", status}};
        const std::string path = folder / "panel.json";
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(backup::ToJson(b));
        return path;
    }

    // hb27ctl listen with `args`: the known stream written once it listens, then Ctrl+C once
    // `last` is on its output (or, for JSON, once the stream is written).
    test::Ran Listen(std::vector<std::string> args, const std::string& last,
                     const std::string& listening = "sending nothing") {
        args.insert(args.begin(), {"listen", "--port", pty.slavePath()});
        test::Process p(args);
        EXPECT_TRUE(p.WaitForError(listening, seconds(20)));
        WriteStream(pty, KnownStream());
        if (!last.empty()) {
            EXPECT_TRUE(p.WaitForOutput(last, seconds(20)));
        }
        p.Signal(SIGINT);
        return p.Wait();
    }

    test::TempFolder folder;
    test::Pty pty;
};

TEST_F(ListenCli, PrintsEachFrameThenTheSummaryPerRecordAndSendsNothing) {
    const test::Ran r = Listen({"--records", RecordsFile()}, "03 03 04 01 05 03 06");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A line a frame: 6 polls, 2 answers, an exception, 2 missing answers, a damaged one.
    EXPECT_EQ(Occurrences(r.out, "→ request"), 6) << r.out;
    EXPECT_EQ(Occurrences(r.out, "← no reply"), 2) << r.out;
    EXPECT_EQ(Occurrences(r.out, " · damaged"), 1) << r.out;
    EXPECT_NE(r.out.find("Device no. 1: 258 772"), std::string::npos) << r.out;
    const char* summary[] = {
        "Device no. 1 (address 3): 3 polls, 2 answers",
        "1 damaged; values 261 774",
        "Device no. 2 (address 4): 1 poll, 0 answers",
        "exception 2 (illegal data address): 1",
        "Device no. 3 (address 9): 2 polls, 0 answers",
        "2 unanswered (the panel flags its error)",
        "No polls heard: Device no. 4 (address 12)",
        "Never answers: Device no. 3 (address 9) (the panel flags its error)",
    };
    for (const char* line : summary)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(200)).empty());
}

TEST_F(ListenCli, SpeaksSpanishWhenAsked) {
    const test::Ran r =
        Listen({"--records", RecordsFile(), "--lang", "es"}, "03 03 04 01 05 03 06", "sin enviar");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Dispositivo no. 1 (dirección 3): 3 consultas, 2 respuestas"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Sin consultas oídas: Dispositivo no. 4 (dirección 12)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Nunca responde: Dispositivo no. 3 (dirección 9)"), std::string::npos)
        << r.out;
}

TEST_F(ListenCli, WithoutRecordsCountsPerAddress) {
    const test::Ran r = Listen({}, "03 03 04 01 05 03 06");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("address 3: 3 polls, 2 answers"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("address 9: 2 polls, 0 answers, 2 unanswered"), std::string::npos)
        << r.out;
}

TEST_F(ListenCli, CsvGivesOneRowPerFrame) {
    const test::Ran r = Listen({"--csv", "--records", RecordsFile()}, "03 03 04 01 05 03 06");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("time,kind,address,function,first,count,answer_ms,exception,device,"
                          "values,bytes\n",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(Occurrences(r.out, ",request,"), 6) << r.out;
    EXPECT_EQ(Occurrences(r.out, ",answer,"), 2) << r.out;
    EXPECT_EQ(Occurrences(r.out, ",exception,4,"), 1) << r.out;
    EXPECT_EQ(Occurrences(r.out, ",no-answer,"), 2) << r.out;
    EXPECT_EQ(Occurrences(r.out, ",damaged,"), 1) << r.out;
    EXPECT_NE(r.out.find(",1,261 774,03 03 04 01 05 03 06"), std::string::npos) << r.out;
    EXPECT_EQ(Occurrences(r.out, "\n"), 13) << r.out;  // the heading and 12 frames, no summary
}

TEST_F(ListenCli, JsonGivesTheSummaryAsData) {
    const test::Ran r = Listen({"--json", "--records", RecordsFile()}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    ASSERT_FALSE(doc.isEmpty()) << r.out;
    const QJsonObject listen = doc["panels"].toArray()[0].toObject()["listen"].toObject();
    EXPECT_EQ(listen["frames"].toInt(), 12);
    EXPECT_TRUE(listen["recordsKnown"].toBool());
    const QJsonArray records = listen["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0]["device"].toInt(), 1);
    EXPECT_EQ(records[0]["polls"].toInt(), 3);
    EXPECT_EQ(records[0]["answers"].toInt(), 2);
    EXPECT_EQ(records[0]["damaged"].toInt(), 1);
    EXPECT_EQ(records[0]["values"].toArray(), QJsonArray({"261", "774"}));
    EXPECT_EQ(records[1]["exceptions"].toObject()["2"].toInt(), 1);
    EXPECT_EQ(records[2]["noAnswers"].toInt(), 2);
    EXPECT_TRUE(records[2]["panelError"].toBool());
    EXPECT_EQ(listen["notPolled"].toArray(), QJsonArray({4}));
    EXPECT_EQ(listen["neverAnswer"].toArray(), QJsonArray({3}));
}

TEST_F(ListenCli, SecondsEndsItOnItsOwn) {
    test::Process p({"listen", "--port", pty.slavePath(), "--seconds", "1"});
    ASSERT_TRUE(p.WaitForError("sending nothing", seconds(20)));
    pty.Write(ReadRequest(3, 100, 2));
    const test::Ran r = p.Wait(seconds(30));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Listened 1."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("address 3: 1 poll"), std::string::npos) << r.out;
}

TEST_F(ListenCli, APortThatWillNotOpenIsExitCode2) {
    const test::Ran r = test::Hb27ctl({"listen", "--port", folder / "missing", "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
}

// The simulated panel polling its meters on its measurement bus, the PC's adapter on another
// drop of it: record 1 a float meter at 5 that answers, record 2 a meter at 7 that is not there.
TEST(ListenOnTheBus, NamesThePanelsPollsAndCountsThem) {
    test::TempFolder folder;
    sim::Panel panel;
    panel.SetRegister(4003, 3);  // 300 ms, 8n2, 9600
    panel.SetRegister(4004, 1);
    panel.SetRegister(4005, 2);
    sim::MeasurementBus bus(panel, {folder / "busA", folder / "busB"});
    sim::Meter meter(5, kFloat);
    meter.Set(0, 230.5);
    meter.Set(1, 12.25);
    sim::MeterOptions m;
    m.devicePath = folder / "busA";
    m.comm = {5, 1, 2};
    sim::MeterLine meterLine(meter, m);

    // The records as a backup of the panel holds them.
    const int records[2][5] = {{5, 0, 2, kFloat, 1}, {7, 0, 1, kFloat, 1}};
    backup::Backup b;
    b.savedAt = QDateTime::currentDateTimeUtc();
    backup::Registers slaves, busRegisters{{4003, 3}, {4004, 1}, {4005, 2}};
    for (int r = 4300; r < 4350; ++r)
        slaves[r] = 0;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 5; ++i)
            slaves[4300 + 5 * k + i] = static_cast<std::uint32_t>(records[k][i]);
    b.blocks = {{"slaves", slaves}, {"bus", busRegisters}};
    QFile file(QString::fromStdString(folder / "panel.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(backup::ToJson(b));
    file.close();

    test::Process p({"listen", "--port", folder / "busB", "--records", folder / "panel.json"});
    ASSERT_TRUE(p.WaitForError("sending nothing", seconds(20)));
    // The panel starts polling once it has the records.
    for (const auto& [reg, value] : slaves)
        panel.SetRegister(reg, value);
    EXPECT_TRUE(p.WaitForOutput("Device no. 1: 230.5 12.25", seconds(20)));
    EXPECT_TRUE(p.WaitForOutput("← no reply", seconds(20)));
    EXPECT_TRUE(p.WaitForOutput("Device no. 2", seconds(20)));
    p.Signal(SIGINT);
    const test::Ran r = p.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const QString out = QString::fromStdString(r.out);
    const auto polls = QRegularExpression(
                           "Device no\\. 1 \\(address 5\\): (\\d+) polls?, (\\d+) answers?.*; "
                           "values 230\\.5 12\\.25")
                           .match(out);
    ASSERT_TRUE(polls.hasMatch()) << r.out;
    EXPECT_GE(polls.captured(1).toInt(), 1);
    // Every poll answered, but perhaps the last one, cut short by the end.
    EXPECT_GE(polls.captured(2).toInt(), polls.captured(1).toInt() - 1);
    EXPECT_TRUE(out.contains("Never answers: Device no. 2 (address 7)")) << r.out;
    EXPECT_FALSE(out.contains("No polls heard")) << r.out;
}

}  // namespace
}  // namespace hb27
