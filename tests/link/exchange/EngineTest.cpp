// The engine against the simulated panel with each of its faults, and against libmodbus as an
// independent far end for its frames.

#include <gtest/gtest.h>
#include <modbus.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"
#include "tests/common/SimulatedPanel.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using K = Fault::Kind;

// The panel at 19200 8n2, address 1, and an engine on a link to it. (From 38400 up the simulated
// panel hands over a reply in groups of bytes further apart than 3.5 characters, which no wire
// does; 19200 keeps its stray bytes within a frame's silence.)
class EngineOnPanel : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::SimulatedPanel sim{1, sim::PanelComm{1, 1, 4}};
    Link link;
    Engine engine{link};

    void SetUp() override {
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 4;
        ASSERT_TRUE(EnsurePortOpen(link));
        for (int r = 4300; r < 4350; ++r)
            sim.panel.SetRegister(r, static_cast<std::uint32_t>(r * 3));
        sim.panel.SetFloat(7643, 1.25f);
    }
};

TEST_F(EngineOnPanel, ReadsStoreWritesReachThePanel) {
    const EngineResult read = engine.Read({4300, 50});
    ASSERT_EQ(read.status, EngineStatus::Stored);
    EXPECT_EQ(read.attempts, 1);
    EXPECT_EQ(link.image[4300], 4300u * 3);
    EXPECT_EQ(link.image[4349], 4349u * 3);
    ASSERT_TRUE(engine.Read({7643, 6}).Ok());
    EXPECT_EQ(link.image.Float(7643), 1.25f);

    link.image[4025] = 80;
    link.image[4026] = 20;
    link.image[4027] = 630;
    link.image[4028] = 2115;
    ASSERT_EQ(engine.Write({4025, 4}).status, EngineStatus::Stored);
    EXPECT_EQ(sim.panel.Register(4027), 630u);
    link.image.SetFloat(7647, -2.5f);
    link.image.SetFloat(7648, 3.0f);
    ASSERT_TRUE(engine.Write({7647, 2}).Ok());
    EXPECT_EQ(sim.panel.Float(7647), -2.5f);
    EXPECT_EQ(sim.panel.Float(7648), 3.0f);
}

// Done as soon as the reply is in: far sooner than the response time-out.
TEST_F(EngineOnPanel, CompletesWhenTheReplyIsIn) {
    engine.options.answerBudget = 2000ms;
    const EngineResult r = engine.Read({4300, 50});
    ASSERT_TRUE(r.Ok());
    EXPECT_LT(r.elapsed, 1000ms);
}

struct FaultCase {
    const char* name;
    Fault fault;
    EngineStatus status;
    int attempts;
    bool stored;
};

// Each fault once, with the default single retry.
TEST_F(EngineOnPanel, EachFaultGivesItsResult) {
    engine.options.answerBudget = 150ms;  // with as long again listened for a late answer
    const FaultCase cases[] = {
        {"no answer, retried", {K::NoReply, 1}, EngineStatus::Stored, 2, true},
        {"no answer twice", {K::NoReply, 2}, EngineStatus::NoAnswer, 2, false},
        {"bad CRC, retried", {K::BadCrc, 1}, EngineStatus::Stored, 2, true},
        {"bad CRC twice", {K::BadCrc, 2}, EngineStatus::BadCrc, 2, false},
        {"short, not retried", {K::ShortByOne, 1}, EngineStatus::Short, 1, false},
        {"other address", {K::OtherAddress, 1}, EngineStatus::WrongAddress, 1, false},
        {"exception", {K::Exception, 1, 2}, EngineStatus::Exception, 1, false},
        {"stray bytes after", {K::StrayBytes, 1, 5}, EngineStatus::Stored, 1, true},
        {"late beyond the budget", {K::Delay, 1, 1000}, EngineStatus::NoAnswer, 2, false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        link.image[4300] = 0;
        sim.panel.InjectFault(c.fault);
        const EngineResult r = engine.Read({4300, 5});
        EXPECT_EQ(r.status, c.status) << Describe(r);
        EXPECT_EQ(r.attempts, c.attempts);
        EXPECT_EQ(link.image[4300], c.stored ? 4300u * 3 : 0u);
        if (c.status == EngineStatus::Exception) {
            EXPECT_EQ(r.exceptionCode, 2);
        }
        sim.panel.ClearFaults();
        // The late reply (and the answer to the retry) come while nobody waits for them.
        if (c.fault.kind == K::Delay) std::this_thread::sleep_for(1400ms);
        // Whatever the fault left on the line spoils nothing after it.
        const EngineResult next = engine.Read({4300, 5});
        EXPECT_EQ(next.status, EngineStatus::Stored) << Describe(next);
        EXPECT_EQ(next.attempts, 1);
    }
}

// A panel slower than the answer budget. Its reply is heard in the grace after the time-out and
// taken as that request's answer; a reply is never taken for the next request of the same shape
// (the comm block 4000..4002 and the bus 4003..4005, read one after the other as `read comm bus`
// does). Each read either stores the panel's own values or fails: never another block's values.
TEST_F(EngineOnPanel, ALateReplyIsNeverTakenForTheNextRequest) {
    const std::uint32_t comm[] = {1, 1, 4};  // the line it answers on: 19200 8n2
    const std::uint32_t bus[] = {1000, 2, 5};
    for (int i = 0; i < 3; ++i) {
        sim.panel.SetRegister(4000 + i, comm[i]);
        sim.panel.SetRegister(4003 + i, bus[i]);
    }
    const struct {
        const char* name;
        int delayMs, budgetMs, retries;
        bool late;     // heard only in the grace after the time-out
        bool allRead;  // both blocks read (else a read may fail, but never store wrong values)
    } cases[] = {
        {"1.5 s, budget 1 s, one retry", 1500, 1000, 1, true, true},
        {"1.5 s, budget 1 s, no retry", 1500, 1000, 0, true, true},
        {"0.6 s, budget 0.5 s, one retry", 600, 500, 1, true, true},
        {"0.6 s, budget 1 s", 600, 1000, 1, false, true},
        {"1.25 s, budget 0.5 s, one retry: beyond the grace", 1250, 500, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.line->SetAnswerDelay(std::chrono::milliseconds(c.delayMs));
        engine.options.answerBudget = std::chrono::milliseconds(c.budgetMs);
        engine.options.retries = c.retries;
        const std::size_t before = sim.line->Exchanges().size();
        for (int i = 0; i < 6; ++i)
            link.image[4000 + i] = 0xFFFF;
        const EngineResult first = engine.Read({4000, 3});
        const EngineResult second = engine.Read({4003, 3});
        for (int i = 0; i < 3; ++i) {
            if (first.Ok()) {
                EXPECT_EQ(link.image[4000 + i], comm[i]) << i;
            }
            if (second.Ok()) {
                EXPECT_EQ(link.image[4003 + i], bus[i]) << i;
            }
        }
        EXPECT_EQ(first.late, c.late);
        EXPECT_EQ(link.journal.TakeLate().count > 0, c.late);
        if (c.allRead) {
            EXPECT_TRUE(first.Ok()) << Describe(first);
            EXPECT_TRUE(second.Ok()) << Describe(second);
            // Heard in time or late, each request went out once: no retry was needed.
            EXPECT_EQ(first.attempts, 1);
            EXPECT_EQ(sim.line->Exchanges().size() - before, 2u);
        }
        // Whatever was still on its way is drained before the next case's first request.
        sim.line->SetAnswerDelay(0ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.allRead ? 0 : c.delayMs));
    }
}

TEST_F(EngineOnPanel, AWriteRefusedIsNotRetriedAndChangesNothing) {
    sim.panel.SetRegister(4025, 50);
    link.image[4025] = 90;
    sim.panel.InjectFault({K::Exception, 1, 4});
    const EngineResult r = engine.Write({4025, 4});
    EXPECT_EQ(r.status, EngineStatus::Exception);
    EXPECT_EQ(r.exceptionCode, 4);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(sim.panel.Register(4025), 50u);
    EXPECT_EQ(sim.line->Exchanges().size(), 1u);
}

TEST_F(EngineOnPanel, RetriesAreSettable) {
    engine.options.answerBudget = 20ms;
    engine.options.retries = 3;
    sim.panel.InjectFault({K::NoReply, 3});
    const EngineResult r = engine.Read({4003, 3});
    EXPECT_EQ(r.status, EngineStatus::Stored);
    EXPECT_EQ(r.attempts, 4);
    engine.options.retries = 0;
    sim.panel.InjectFault({K::NoReply, 1});
    EXPECT_EQ(engine.Read({4003, 3}).attempts, 1);
}

// A silent panel costs the response time-out per attempt, not less.
TEST_F(EngineOnPanel, NoAnswerWaitsTheWholeTimeOut) {
    engine.options.answerBudget = 50ms;
    engine.options.retries = 0;
    sim.panel.InjectFault({K::NoReply, 1});
    const EngineResult r = engine.Read({4300, 50});
    EXPECT_EQ(r.status, EngineStatus::NoAnswer);
    EXPECT_GE(r.elapsed, engine.ResponseTimeout(8, 105));
}

TEST_F(EngineOnPanel, AnotherAddressGetsNoAnswer) {
    link.settings.slaveAddress = 2;
    engine.options.answerBudget = 20ms;
    engine.options.firstByteDeadline = true;
    const EngineResult r = engine.Read({4000, 3});
    EXPECT_EQ(r.status, EngineStatus::NoAnswer);
    EXPECT_EQ(r.attempts, 2);
    link.settings.slaveAddress = 1;
    EXPECT_TRUE(engine.Read({4000, 3}).Ok());
}

TEST_F(EngineOnPanel, ACancelEndsTheWait) {
    std::atomic<bool> cancel{false};
    engine.options.cancel = &cancel;
    engine.options.answerBudget = 5000ms;
    sim.panel.InjectFault({K::NoReply, -1});
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        cancel = true;
    });
    const EngineResult r = engine.Read({4000, 3});
    stopper.join();
    EXPECT_EQ(r.status, EngineStatus::NoAnswer);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_LT(r.elapsed, 2000ms);
}

TEST(Engine, NothingIsSentOnAClosedPort) {
    Link link;
    Engine engine(link);
    const EngineResult r = engine.Read({4000, 3});
    EXPECT_EQ(r.status, EngineStatus::NotOpen);
    EXPECT_EQ(r.attempts, 0);
}

TEST(Engine, TimesFollowTheLine) {
    Link link;
    Engine engine(link);
    link.settings.frameFormatIndex = 1;  // 11 bits a character
    link.settings.baudIndex = 2;         // 9600
    EXPECT_EQ(engine.WireTime(8).count(), 9167);
    EXPECT_EQ(engine.FrameGap().count(), 4011);
    engine.options.answerBudget = 100ms;
    EXPECT_EQ(engine.ResponseTimeout(8, 105).count(), 9167 + 120313 + 100000);
    link.settings.frameFormatIndex = 0;             // 10 bits
    link.settings.baudIndex = 7;                    // 115200
    EXPECT_EQ(engine.WireTime(113).count(), 9810);  // rounded up
}

// libmodbus as the slave on the far side of the pty: our frames are standard Modbus RTU.
class EngineAgainstLibmodbus : public test::LinkOnPty {
protected:
    void SetUp() override {
        ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 2);
        ASSERT_NE(ctx_, nullptr);
        modbus_set_slave(ctx_, 1);
        modbus_set_socket(ctx_, pty.master());  // the master side of the link's pty
        modbus_set_indication_timeout(ctx_, 0, 50000);
        map_ = modbus_mapping_new_start_address(0, 0, 0, 0, 4000, 350, 0, 0);
        for (int i = 0; i < 350; ++i)
            map_->tab_registers[i] = static_cast<std::uint16_t>(0xA000 + i);
        thread_ = std::thread([this] {
            std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!stopping_) {
                const int rc = modbus_receive(ctx_, query);
                if (rc > 0) modbus_reply(ctx_, query, rc, map_);
            }
        });
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 7;
        ASSERT_TRUE(EnsurePortOpen(link));
        engine.options.answerBudget = 200ms;
    }
    void TearDown() override {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        modbus_mapping_free(map_);
        modbus_free(ctx_);  // the descriptor is the pty's own
    }

    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    Engine engine{link};
};

TEST_F(EngineAgainstLibmodbus, ReadsWritesAndExceptions) {
    const EngineResult read = engine.Read({4300, 50});
    ASSERT_EQ(read.status, EngineStatus::Stored) << Describe(read);
    EXPECT_EQ(link.image[4300], 0xA000u + 300);
    EXPECT_EQ(link.image[4349], 0xA000u + 349);

    for (int r = 4006; r < 4022; ++r)
        link.image[r] = static_cast<std::uint32_t>(r - 4000);
    ASSERT_TRUE(engine.Write({4006, 16}).Ok());
    EXPECT_EQ(map_->tab_registers[6], 6);
    EXPECT_EQ(map_->tab_registers[21], 21);

    // Beyond libmodbus's map: its exception "illegal data address", and no retry.
    const EngineResult refused = engine.Read({4340, 20});
    EXPECT_EQ(refused.status, EngineStatus::Exception);
    EXPECT_EQ(refused.exceptionCode, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    EXPECT_EQ(refused.attempts, 1);
}

}  // namespace
}  // namespace hb27
