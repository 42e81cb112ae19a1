// hb27ctl meter read N as a technician runs it: the simulated panel on one pty with its slave
// records, a simulated meter on a second pty (the measurement bus), the real program between.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include "link/modbus/Frames.h"
#include "sim/Meter.h"
#include "tests/cli/CliTestSupport.h"

namespace hb27::test {
namespace {

// Runs the real program's meter read between a simulated panel and a simulated meter, and checks
// its exit code, its output and what each side was asked. MeterRead writes slave records and bus
// settings into the panel's registers; StartMeter() puts a meter on the second port, and Read()
// runs the program, which looks up the record in the panel and then asks the meter. PanelJson(),
// Row() and Values() narrow the JSON output down to one reading's numbers. A test that expects a
// meter's answer must call StartMeter() before Read().
QJsonObject PanelJson(const Ran& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out))
        .object()["panels"]
        .toArray()[0]
        .toObject();
}

// The reading of `kind`, as sent or with the words swapped.
QJsonObject Row(const QJsonObject& panel, int kind, bool swapped) {
    for (const QJsonValue& v : panel["readings"].toArray()) {
        const QJsonObject r = v.toObject();
        if (r["kind"].toInt() == kind && r["wordsSwapped"].toBool() == swapped) return r;
    }
    // No such row gives an empty object, whose Values() are an empty list.
    return {};
}

std::vector<double> Values(const QJsonObject& row) {
    std::vector<double> out;
    for (const QJsonValue& v : row["values"].toArray())
        out.push_back(v.toDouble());
    return out;
}

// The panel at COM1 with record 1 for a float meter at address 5 (values 0 and 1) and record 2
// for one at address 9 that is not there; the bus at 8n2 9600 with a 1 s time-out.
class MeterRead : public ::testing::Test {
protected:
    TempFolder folder;
    // Shares its name with the namespace sim. Lookup before :: skips variables, so sim::Meter
    // below still finds the namespace.
    SimulatedPanel sim;
    std::unique_ptr<sim::Meter> meter;
    // Declared after meter, so it is destroyed first and the meter outlives the line built on it.
    std::unique_ptr<sim::MeterLine> line;

    void SetUp() override {
        // FillPanel() goes first, so that the records and bus settings written after it are what
        // stands in the registers.
        FillPanel(sim.panel);
        SetRecord(0, {5, 0, 2, kFloat, 1});
        SetRecord(1, {9, 0, 2, kFloat, 1});
        SetRecord(2, {0, 0, 2, kFloat, 1});
        SetBus(10, 1, 2);
    }
    // Record k, counted from 0, takes the five registers from 4300 + 5k: k = 1 fills 4305..4309.
    // The command line counts from 1, so that is the record Read(2) asks for.
    void SetRecord(int k, std::array<int, 5> r) {
        for (int i = 0; i < 5; ++i)
            sim.panel.SetRegister(4300 + 5 * k + i, static_cast<std::uint32_t>(r[i]));
    }
    // The time-out counts in steps of 100 ms, so 10 is the 1000 ms the tests expect back; format 1
    // is 8n2 and speed 2 is 9600.
    void SetBus(int timeout, int format, int speed) {
        sim.panel.SetRegister(4003, static_cast<std::uint32_t>(timeout));
        sim.panel.SetRegister(4004, static_cast<std::uint32_t>(format));
        sim.panel.SetRegister(4005, static_cast<std::uint32_t>(speed));
    }
    void StartMeter(bool swapWords) {
        meter = std::make_unique<sim::Meter>(5, kFloat, swapWords);
        meter->Set(0, 230.5);
        meter->Set(1, -12.25);
        sim::MeterOptions o;
        o.linkPath = folder / "bus";
        o.comm = {5, 1, 2};
        line = std::make_unique<sim::MeterLine>(*meter, o);
    }
    Ran Read(int n, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--port",          "COM1",       "meter",       "read",
                                      std::to_string(n), "--bus-port", folder / "bus"};
        args.insert(args.end(), more.begin(), more.end());
        return Hb27ctl(args);
    }
};

TEST_F(MeterRead, GivesTheValuesInTheRecordsKindAndEveryOtherReading) {
    StartMeter(false);
    const Ran r = Read(1, {"--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject panel = PanelJson(r);
    EXPECT_EQ(panel["bytes"].toString(), "43 66 80 00 C1 44 00 00");
    const QJsonObject own = Row(panel, kFloat, false);
    EXPECT_TRUE(own["recordKind"].toBool());
    EXPECT_EQ(Values(own), (std::vector<double>{230.5, -12.25}));
    EXPECT_TRUE(own["allPlausible"].toBool());
    // The same bytes with the words swapped: denormals, marked as not plausible.
    const QJsonObject swapped = Row(panel, kFloat, true);
    EXPECT_FALSE(swapped["allPlausible"].toBool());
    // The same bytes taken as signed 32-bit numbers: 43 66 80 00 is 1130790912, and C1 44 00 00
    // has its top bit set, so it comes out as -1052508160.
    EXPECT_EQ(Values(Row(panel, kLong, false)), (std::vector<double>{1130790912, -1052508160}));
    const QJsonObject tried = panel["tried"].toObject();
    EXPECT_EQ(tried["address"].toInt(), 5);
    EXPECT_EQ(tried["baud"].toInt(), 9600);
    EXPECT_EQ(tried["format"].toString(), "8n2");
    EXPECT_EQ(tried["timeoutMs"].toInt(), 1000);
    // The panel was only read (its bus and records); the meter asked once.
    EXPECT_EQ(Requests(*sim.line), (std::vector<Request>{{3, 4003, 3}, {3, 4300, 50}}));
    EXPECT_EQ(meter->Answered(), 1u);
}

TEST_F(MeterRead, AMeterSendingSwappedWordsReadsWellOnlyInTheSwappedRow) {
    StartMeter(true);
    const Ran r = Read(1);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("meter 1 (address 5, 2 values of 6 - float from register 0)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("6 - float          words swapped  230.5 -12.25  (plausible)"),
              std::string::npos)
        << r.out;
    // Taken as sent, the first value's words give 0x80004366, a denormal with the sign bit set:
    // -2.4178e-41.
    EXPECT_NE(r.out.find("6 - float          as sent        -2.4178e-41 6.933e-41  <- as the "
                         "panel reads it"),
              std::string::npos)
        << r.out;
}

TEST_F(MeterRead, AMeterThatDoesNotAnswerIsNamedWithWhatWasTried) {
    StartMeter(false);
    const Ran r = Read(2, {"--json"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("meter 2 (address 9, 2 values of 6 - float from register 0) on " +
                         folder / "bus" + " at 9600 8n2, time-out 1000 ms: no answer"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(PanelJson(r)["tried"].toObject()["address"].toInt(), 9);
    // The meter on the bus is at address 5, so a request to 9 must leave its count at 0.
    EXPECT_EQ(meter->Answered(), 0u);
}

TEST_F(MeterRead, RecordsAndBusesThatCannotBeReadAsThePanelDoesAreSaidSo) {
    StartMeter(false);
    const struct {
        int record;
        int speed;
        const char* says;
    } cases[] = {
        {3, 2, "meter 3 is not polled: its address is 0"},
        {1, 5, "the measurement bus runs at 28800 baud, a speed the PC's line has not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // The panel is kept between the cases, so each one sets the speed it needs.
        SetBus(10, 1, c.speed);
        const Ran r = Read(c.record);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(meter->Answered(), 0u);
}

TEST_F(MeterRead, RefusesAnythingButReadOfARecordOneToTen) {
    for (const char* n : {"0", "11", "x"}) {
        const Ran r = Hb27ctl({"--port", "COM1", "meter", "read", n});
        EXPECT_EQ(r.exitCode, 1) << n;
        EXPECT_NE(r.err.find("read N, with N the slave record 1..10"), std::string::npos);
    }
    // A wrong N is refused from the command line alone, before the panel is read.
    EXPECT_TRUE(Requests(*sim.line).empty());
}

}  // namespace
}  // namespace hb27::test
