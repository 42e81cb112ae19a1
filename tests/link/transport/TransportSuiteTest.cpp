// What every transport must do the same, against a real far end of each kind: the simulated
// panel on a pty (serial), the same panel behind ser2net (raw TCP and RFC 2217), and libmodbus's
// own TCP server as a Modbus TCP gateway.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "link/exchange/Engine.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/FrameRecorder.h"
#include "tests/common/ModbusGateway.h"
#include "tests/common/Ser2net.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using K = sim::Fault::Kind;

enum class Far { Serial, RawTcp, Rfc2217, ModbusTcp };

// The far end of one transport, as the suite drives it.
class FarEnd {
public:
    virtual ~FarEnd() = default;
    virtual std::string Name() const = 0;
    virtual void SetRegister(int reg, std::uint16_t value) = 0;
    virtual std::uint32_t Register(int reg) = 0;
    // The next reply stops `ms` halfway through.
    virtual void PauseNextReply(int ms) = 0;
    // Bytes of no request follow the next reply.
    virtual void StrayAfterNextReply() = 0;
    // The next reply comes `ms` later than usual.
    virtual void DelayNextReply(int ms) = 0;
    // Every request comes back before its reply, as from a 2-wire adapter that keeps its echo;
    // false where no echo can come through (a Modbus TCP gateway answers in frames of its own).
    virtual bool EchoEveryRequest() = 0;
    // The line goes away under the open port: the device pulled, the server or gateway gone.
    virtual void Drop() = 0;
    // ... and comes back.
    virtual void Restore() = 0;
};

// The simulated panel at COM `com`, with or without ser2net between.
class PanelEnd : public FarEnd {
public:
    PanelEnd(Far far) : far_(far) { Start(); }
    std::string Name() const override {
        return far_ == Far::Serial   ? panel_->path()
               : far_ == Far::RawTcp ? server_->RawName()
                                     : server_->TelnetName();
    }
    void SetRegister(int reg, std::uint16_t value) override {
        panel_->panel.SetRegister(reg, value);
    }
    std::uint32_t Register(int reg) override { return panel_->panel.Register(reg); }
    void PauseNextReply(int ms) override { panel_->panel.InjectFault({K::Pause, 1, ms}); }
    void StrayAfterNextReply() override { panel_->panel.InjectFault({K::StrayBytes, 1, 3}); }
    void DelayNextReply(int ms) override { panel_->panel.InjectFault({K::Delay, 1, ms}); }
    bool EchoEveryRequest() override {
        panel_->panel.InjectFault({K::Echo, -1});
        return true;
    }
    void Drop() override {
        if (server_)
            server_->Kill();
        else
            panel_.reset();  // its pty goes with it, as a pulled adapter's device does
    }
    void Restore() override {
        if (server_)
            server_->Start();
        else
            Start();
    }

private:
    void Start() {
        panel_ = std::make_unique<test::SimulatedPanel>(3, sim::PanelComm{1, 1, 2});
        if (far_ != Far::Serial && !server_)
            server_ = std::make_unique<test::Ser2net>(panel_->path(), "9600n82");
    }
    Far far_;
    std::unique_ptr<test::SimulatedPanel> panel_;
    std::unique_ptr<test::Ser2net> server_;
};

class GatewayEnd : public FarEnd {
public:
    std::string Name() const override { return gateway_.Name(); }
    void SetRegister(int reg, std::uint16_t value) override { gateway_.SetRegister(reg, value); }
    std::uint32_t Register(int reg) override { return gateway_.Register(reg); }
    void PauseNextReply(int ms) override { gateway_.PauseNextReply(ms); }
    void StrayAfterNextReply() override { gateway_.StrayAfterNextReply(); }
    void DelayNextReply(int ms) override { gateway_.DelayNextReply(ms); }
    bool EchoEveryRequest() override { return false; }
    void Drop() override { gateway_.DropClient(); }
    void Restore() override {}

private:
    test::ModbusGateway gateway_{1};
};

using Recorder = test::FrameRecorder;

std::string FarName(const ::testing::TestParamInfo<Far>& info) {
    switch (info.param) {
        case Far::Serial:
            return "SerialPty";
        case Far::RawTcp:
            return "Ser2netRaw";
        case Far::Rfc2217:
            return "Ser2netRfc2217";
        case Far::ModbusTcp:
            return "LibmodbusGateway";
    }
    return "?";
}

class EveryTransport : public ::testing::TestWithParam<Far> {
protected:
    void SetUp() override {
        if ((GetParam() == Far::RawTcp || GetParam() == Far::Rfc2217) &&
            !test::Ser2net::Installed())
            GTEST_SKIP() << "ser2net is not installed";
        if (GetParam() == Far::ModbusTcp)
            far = std::make_unique<GatewayEnd>();
        else
            far = std::make_unique<PanelEnd>(GetParam());
        for (int r = 4300; r < 4350; ++r)
            far->SetRegister(r, static_cast<std::uint16_t>(r * 3));
        Point();
        link.settings.portIndex = 1;         // COM2
        link.settings.frameFormatIndex = 1;  // 8n2
        link.settings.baudIndex = 2;         // 9600
        link.waiter = &fast;
        link.answerBudget = 300ms;
        link.observer = &recorder;
        ASSERT_TRUE(EnsurePortOpen(link)) << static_cast<int>(link.journal.Last().port.kind);
    }
    void TearDown() override { ClosePort(link); }

    // COM2 leads to the far end (a pty's path changes when the device comes back).
    void Point() {
        com2.reset();
        com2 = std::make_unique<test::ScopedEnv>("HB27_COM2", far->Name());
    }

    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    std::unique_ptr<FarEnd> far;
    std::unique_ptr<test::ScopedEnv> com2;
    test::FastWaiter fast;
    Recorder recorder;
    Link link;
};

TEST_P(EveryTransport, ReadsAndWrites) {
    Engine engine(link);
    const EngineResult read = engine.Read({4300, 50});
    ASSERT_EQ(read.status, EngineStatus::Stored) << Describe(read);
    EXPECT_EQ(read.attempts, 1);
    EXPECT_EQ(link.image[4349], 4349u * 3);
    link.image[4025] = 0xFF;  // 0xFF in the data: doubled on RFC 2217, plain elsewhere
    link.image[4026] = 0xFFFF;
    ASSERT_EQ(engine.Write({4025, 2}).status, EngineStatus::Stored);
    EXPECT_EQ(far->Register(4026), 0xFFFFu);
    // The screens' own transactions, with their fixed waits.
    EXPECT_EQ(ReadBlock(link, {4300, 2, 300}), ReadResult::Stored);
    EXPECT_EQ(WriteBlock(link, {4025, 2, 300}, WriteCheck::Function16), WriteResult::Done);
}

// An adapter's echo of each request spoils every reply until the link drops it; then the engine's
// reads and writes and the screens' own transactions go through as without an echo (a write's
// reply begins as its request does, and is still taken whole). Behind a gateway no echo comes and
// the setting changes nothing.
TEST_P(EveryTransport, AnEchoIsDroppedWhereTheLineCarriesIt) {
    Engine engine(link);
    engine.options.retries = 0;
    if (far->EchoEveryRequest()) {
        EXPECT_FALSE(engine.Read({4300, 2}).Ok());
        std::this_thread::sleep_for(100ms);  // the rest of that reply: drained by the next one
    }
    link.settings.dropEcho = true;
    const EngineResult read = engine.Read({4300, 50});
    ASSERT_EQ(read.status, EngineStatus::Stored) << Describe(read);
    EXPECT_EQ(link.image[4349], 4349u * 3);
    // The echo dropped is still shown, as stray bytes: the request as it came back.
    if (GetParam() != Far::ModbusTcp) {
        const auto stray = recorder.Stray();
        ASSERT_FALSE(stray.empty());
        EXPECT_EQ(stray.back(), RequestRecord(link).bytes);
    }
    link.image[4025] = 0x33;
    ASSERT_EQ(engine.Write({4025, 1}).status, EngineStatus::Stored);
    EXPECT_EQ(far->Register(4025), 0x33u);
    EXPECT_EQ(ReadBlock(link, {4300, 2, 300}), ReadResult::Stored);
    EXPECT_EQ(WriteBlock(link, {4025, 2, 300}, WriteCheck::Function16), WriteResult::Done);
}

TEST_P(EveryTransport, AReplyInTwoSegmentsIsOneReply) {
    Engine engine(link);
    far->PauseNextReply(120);
    const EngineResult r = engine.Read({4300, 50});
    EXPECT_EQ(r.status, EngineStatus::Stored) << Describe(r);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(link.image[4320], 4320u * 3);
}

TEST_P(EveryTransport, StrayBytesBeforeARequestAreDrainedAndShown) {
    Engine engine(link);
    far->StrayAfterNextReply();
    ASSERT_TRUE(engine.Read({4300, 2}).Ok());
    // The stray bytes have come by the time the next request goes.
    std::this_thread::sleep_for(100ms);
    const EngineResult r = engine.Read({4310, 2});
    EXPECT_EQ(r.status, EngineStatus::Stored) << Describe(r);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(link.image[4310], 4310u * 3);
    // Shown as stray before the second request (a gateway's frame of nobody as soon as it came).
    const auto second =
        std::find_if(recorder.records.rbegin(), recorder.records.rend(),
                     [](const FrameRecord& f) { return f.direction == FrameDirection::Request; });
    ASSERT_NE(second, recorder.records.rend());
    EXPECT_TRUE(std::any_of(second + 1, recorder.records.rend(), [](const FrameRecord& f) {
        return f.direction == FrameDirection::Stray && !f.bytes.empty();
    })) << "the stray bytes were not shown";
}

// A reply that comes after its request's time-out belongs to no later request. While the engine
// still listens for it (the grace after the time-out) it is taken for its own request, marked
// late; after that it is drained as stray before the next request goes out. Either way the next
// request stores its own answer.
TEST_P(EveryTransport, ALateReplyIsNeverTakenForTheNext) {
    Engine engine(link);
    engine.options.answerBudget = 200ms;
    far->SetRegister(4300, 111);
    far->SetRegister(4301, 222);
    far->SetRegister(4302, 333);
    far->SetRegister(4303, 444);
    const auto timeoutMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(engine.ResponseTimeout(8, 9))
            .count());
    const int graceMs = static_cast<int>(engine.options.answerBudget.count());
    const struct {
        const char* name;
        int lateMs;  // after the request
        bool taken;  // heard in the grace: its own request's answer
    } cases[] = {
        {"in the grace", timeoutMs + 60, true},
        {"beyond the grace", timeoutMs + graceMs + 150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.records.clear();
        link.image[4300] = link.image[4302] = 0;
        engine.options.retries = 0;
        far->DelayNextReply(c.lateMs);
        const EngineResult first = engine.Read({4300, 2});
        if (c.taken) {
            ASSERT_TRUE(first.Ok()) << Describe(first);
            EXPECT_TRUE(first.late);
            EXPECT_EQ(link.image[4300], 111u);
            EXPECT_EQ(link.image[4301], 222u);
        } else {
            EXPECT_EQ(first.status, EngineStatus::NoAnswer);
            // The late reply comes while nobody waits for it.
            std::this_thread::sleep_for(300ms);
        }
        engine.options.retries = 1;
        const EngineResult next = engine.Read({4302, 2});
        ASSERT_TRUE(next.Ok()) << Describe(next);
        EXPECT_EQ(link.image[4302], 333u) << "the late reply was taken for the next request";
        EXPECT_EQ(link.image[4303], 444u);
        if (c.taken) continue;
        const auto stray = recorder.Stray();
        const std::uint8_t lateValues[] = {0x00, 111, 0x00, 222};
        EXPECT_TRUE(std::any_of(stray.begin(), stray.end(), [&](const auto& bytes) {
            return std::search(bytes.begin(), bytes.end(), std::begin(lateValues),
                               std::end(lateValues)) != bytes.end();
        })) << "the late reply was not shown as stray";
    }
}

TEST_P(EveryTransport, ALostLineIsClosedAndOpenedAgainOnTheNextExchange) {
    Engine engine(link);
    ASSERT_TRUE(engine.Read({4300, 2}).Ok());
    far->Drop();
    std::this_thread::sleep_for(50ms);
    const EngineResult lost = engine.Read({4300, 2});
    EXPECT_FALSE(lost.Ok());
    EXPECT_FALSE(link.portOpen()) << "let go as a pulled cable is";
    EXPECT_NE(link.port.lostError, 0);
    EXPECT_NE(link.journal.Last().port.kind, PortDiagnosis::Kind::None);
    far->Restore();
    far->SetRegister(4301, 4301 * 3);  // a device plugged in anew may hold other values
    Point();
    ASSERT_TRUE(EnsurePortOpen(link)) << static_cast<int>(link.journal.Last().port.kind);
    EXPECT_TRUE(engine.Read({4300, 2}).Ok());
    EXPECT_EQ(link.image[4301], 4301u * 3);
}

INSTANTIATE_TEST_SUITE_P(Transports, EveryTransport,
                         ::testing::Values(Far::Serial, Far::RawTcp, Far::Rfc2217, Far::ModbusTcp),
                         FarName);

}  // namespace
}  // namespace hb27
