// The simulated panel's measurement bus: its records and bus settings as it reads them, and the
// panel polling simulated meters over ptys, keeping their values and flagging the one missing.

#include <gtest/gtest.h>

#include <memory>

#include "link/modbus/Frames.h"
#include "sim/Control.h"
#include "sim/MeasurementBus.h"
#include "sim/Meter.h"
#include "tests/common/TestSupport.h"
#include "tests/sim/RequestFrames.h"

namespace hb27::sim {
namespace {

using namespace std::chrono_literals;

// Record k of the panel: address, base, count, kind, period.
void SetRecord(Panel& panel, int k, SlaveRecord r) {
    // Record k starts five registers after the one before it: record 2 fills 4310 to 4314.
    const int reg = 4300 + 5 * k;
    // The order inside the braces is the register order, since i moves on by one for each value
    // stored. Swapping two fields here would write them into each other's registers.
    for (int i = 0; const int v : {r.address, r.base, r.count, r.kind, r.period})
        panel.SetRegister(reg + i++, static_cast<std::uint32_t>(v));
}

// The refused rows each spoil one field of an otherwise good record, so a failure points at one
// limit. The accepted rows reach address 247, count 10 and period 60; the refused ones include the
// next number up.
TEST(SlaveRecord, PolledOnlyWithEveryFieldUsable) {
    const struct {
        SlaveRecord record;
        bool polled;
    } cases[] = {
        {{5, 0, 2, kFloat, 1}, true},  {{247, 65535, 10, kChar, 60}, true},
        {{0, 0, 2, kFloat, 1}, false}, {{248, 0, 2, kFloat, 1}, false},
        {{5, 0, 0, kFloat, 1}, false}, {{5, 0, 11, kFloat, 1}, false},
        {{5, 0, 2, 7, 1}, false},      {{5, 0, 2, 65535, 1}, false},
        {{5, 0, 2, kFloat, 0}, false}, {{5, 0, 2, kFloat, 61}, false},
    };
    for (const auto& c : cases) {
        // Address and count share one number in the failure text: address 248 with count 2 shows
        // as 248002.
        SCOPED_TRACE(c.record.address * 1000 + c.record.count);
        EXPECT_EQ(c.record.Polled(), c.polled);
    }
}

// The timeout register counts in steps of 100 ms and is held between 100 and 5000 ms: 3 gives 300,
// 0 gives 100, 99 gives 5000. A format of 4 or a speed code of 10 falls back to 0, while 3 and 9
// still pass.
TEST(BusSettings, TakenFromTheBusRegistersAndHeldToWhatThePanelRuns) {
    const struct {
        std::uint32_t timeout, format, speed;
        int ms, wantFormat, wantSpeed;
    } cases[] = {{3, 1, 2, 300, 1, 2},
                 {50, 3, 9, 5000, 3, 9},
                 {0, 4, 10, 100, 0, 0},
                 {99, 0, 5, 5000, 0, 5}};
    for (const auto& c : cases) {
        Panel panel;
        panel.SetRegister(4003, c.timeout);
        panel.SetRegister(4004, c.format);
        panel.SetRegister(4005, c.speed);
        const BusSettings s = BusSettingsOf(panel);
        EXPECT_EQ(s.timeout, std::chrono::milliseconds(c.ms));
        EXPECT_EQ(s.comm.frameFormat, c.wantFormat);
        EXPECT_EQ(s.comm.speedCode, c.wantSpeed);
    }
}

TEST(SimulatedMeter, AnswersReadsInItsKindAndRefusesTheRest) {
    Meter meter(5, kFloat);
    meter.Set(100, 230.5);
    const auto reply = meter.Handle(frames::ReadRequest(5, 100, 2));
    ASSERT_TRUE(reply);
    // 230.5 is 0x43668000; register 101 was never set: 0.
    const Bytes want = [] {
        // Address, function and a byte count of 8, because each of the two registers travels as
        // four bytes, the most significant first.
        Bytes b{5, 3, 8, 0x43, 0x66, 0x80, 0x00, 0, 0, 0, 0};
        AppendCrc(b);
        return b;
    }();
    EXPECT_EQ(*reply, want);
    EXPECT_FALSE(meter.Handle(frames::ReadRequest(6, 100, 2)));  // another meter's
    Bytes write = frames::ReadRequest(5, 100, 2);
    write[1] = 6;
    // This drops the two CRC bytes of the read request, so that the new CRC covers the changed
    // function code and the frame fails on its function alone.
    write.resize(6);
    AppendCrc(write);
    const auto refused = meter.Handle(write);
    ASSERT_TRUE(refused);
    // A refusal returns the function with its top bit set, 6 | 0x80, followed by exception code 1,
    // illegal function.
    EXPECT_EQ((*refused)[1], 0x86);
    EXPECT_EQ((*refused)[2], 1);

    Meter swapped(5, kLong, true);
    swapped.Set(0, 0x12345678);
    const auto words = swapped.Handle(frames::ReadRequest(5, 0, 1));
    ASSERT_TRUE(words);
    // The slice skips address, function and byte count. The low word 0x5678 comes first, but
    // inside each word the high byte still leads.
    EXPECT_EQ(Bytes(words->begin() + 3, words->begin() + 7), (Bytes{0x56, 0x78, 0x12, 0x34}));
}

// A panel with two drops on its bus and a meter on each; a third record names a meter that is
// not there.
class PanelOnABus : public ::testing::Test {
protected:
    // The bus is built before the meter lines because they open, as their devices, the two paths
    // handed to it.
    void SetUp() override {
        panel.SetRegister(4003, 2);  // 200 ms
        panel.SetRegister(4004, 1);  // 8n2
        panel.SetRegister(4005, 2);  // 9600
        bus = std::make_unique<MeasurementBus>(
            panel, std::vector<std::string>{dir / "busA", dir / "busB"});
        meterA.Set(0, 230.5);
        meterA.Set(1, -12.25);
        meterB.Set(20, -42);
        meterB.Set(21, 100000);
        lineA = std::make_unique<MeterLine>(meterA, Options(dir / "busA", 5));
        lineB = std::make_unique<MeterLine>(meterB, Options(dir / "busB", 6));
    }
    static MeterOptions Options(const std::string& drop, int address) {
        MeterOptions o;
        o.devicePath = drop;
        // Format 1 and speed code 2 match what SetUp puts in 4004 and 4005; otherwise the meters
        // would not hear the bus.
        o.comm = {static_cast<std::uint8_t>(address), 1, 2};
        return o;
    }
    std::string Get(const std::string& what) {
        LineOptions o;
        o.linkPath = dir / "COM1";
        PanelLine line(panel, o);
        Controller controller(panel, line);
        return controller.Execute("get " + what);
    }

    // Members are destroyed from the last to the first, so the lines stop before the meters they
    // serve, and the bus before its panel and directory.
    test::TempDir dir;
    Panel panel;
    std::unique_ptr<MeasurementBus> bus;
    Meter meterA{5, kFloat};
    Meter meterB{6, kLong};
    std::unique_ptr<MeterLine> lineA, lineB;
};

TEST_F(PanelOnABus, PollsBothMetersKeepsTheirValuesAndFlagsTheMissingOne) {
    // The records only now, with both meters on the bus.
    SetRecord(panel, 0, {5, 0, 2, kFloat, 1});
    SetRecord(panel, 1, {6, 20, 2, kLong, 1});
    SetRecord(panel, 2, {7, 0, 1, kInt, 1});
    // Bit 2 belongs to the third record. The 32772 expected below is 0x8004, that bit together
    // with bit 15.
    ASSERT_TRUE(test::Eventually([&] { return (panel.Register(4030) & 0x0004) != 0; }, 20s));
    ASSERT_TRUE(
        test::Eventually([&] { return meterA.Answered() >= 1 && meterB.Answered() >= 1; }, 20s));
    // Answered() counts at the meter, which can be ahead of the panel storing the reply, so the
    // test also waits for the last value to appear in the map.
    ASSERT_TRUE(
        test::Eventually([&] { return panel.Float(MeterValueRegister(1, 1)) == 100000; }, 20s));
    // Device 3 and the bus's error flag; devices 1 and 2 answered.
    EXPECT_EQ(Get("4030"), "4030=32772\n");
    EXPECT_EQ(panel.Float(MeterValueRegister(0, 0)), 230.5f);
    EXPECT_EQ(panel.Float(MeterValueRegister(0, 1)), -12.25f);
    EXPECT_EQ(panel.Float(MeterValueRegister(1, 0)), -42.0f);
}

TEST_F(PanelOnABus, AMeterAtAnotherSpeedIsNotHeard) {
    panel.SetRegister(4005, 4);  // the bus at 19200, the meters at 9600
    SetRecord(panel, 0, {5, 0, 1, kFloat, 1});
    ASSERT_TRUE(test::Eventually([&] { return (panel.Register(4030) & 0x0001) != 0; }, 20s));
    EXPECT_EQ(meterA.Answered(), 0u);
    // Comparing the whole register shows that no other device is flagged.
    EXPECT_EQ(panel.Register(4030), DeviceErrorBits(0));
}

}  // namespace
}  // namespace hb27::sim
