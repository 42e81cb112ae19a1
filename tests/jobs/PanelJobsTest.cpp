// The panel's jobs against the simulated panel: the communication change frame for frame, writes
// that leave the register image holding what the panel holds, and waits that fit a slow panel.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "jobs/PanelJobs.h"
#include "link/exchange/Link.h"
#include "tests/common/FrameRecorder.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using K = Fault::Kind;

using Recorder = test::FrameRecorder;

// The first register of a request, and its function.
int FirstRegister(const sim::Bytes& request) {
    return request.size() >= 4 ? request[2] << 8 | request[3] : -1;
}

class Jobs : public ::testing::Test {
protected:
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    // Address 5, 8n1, 9600.
    test::SimulatedPanel sim{1, sim::PanelComm{5, 0, 2}};
    Link link;
    Engine engine{link};

    void SetUp() override {
        link.settings.frameFormatIndex = 0;
        link.settings.baudIndex = 2;
        link.settings.slaveAddress = 5;
        ASSERT_TRUE(EnsurePortOpen(link));
    }
};

// A panel that moves as soon as it has answered the first write, and one that moves only when
// the same values come again at the new line to its old address.
class CommChangeJob : public Jobs, public ::testing::WithParamInterface<sim::CommChange> {};

// 8e1, 19200, address 7 from 8n1, 9600, address 5: the first write at the old line to address 5,
// the second at the new line still to address 5, 200 ms after the port reopened, then the check
// read at the new line from address 7.
TEST_P(CommChangeJob, SendsTheScreensFramesAndTheCheckReadDecides) {
    sim.panel.SetCommChange(GetParam());
    const jobs::CommOutcome c = jobs::ChangeComm(link, {7, 2, 4}, "test");
    ASSERT_EQ(c.status, jobs::CommStatus::Confirmed);
    EXPECT_EQ(link.settings.frameFormatIndex, 2);
    EXPECT_EQ(link.settings.baudIndex, 4);
    EXPECT_EQ(link.settings.slaveAddress, 5);  // the PC's address is the user's to change
    EXPECT_EQ(c.back[0], 7u);
    EXPECT_EQ(sim.panel.Comm().address, 7);

    const std::vector<sim::Exchange> x = sim.line->Exchanges();
    ASSERT_EQ(x.size(), 3u);
    const struct {
        int address, function, first;
        std::uint32_t baud;
    } expected[] = {{5, 16, 4000, 9600}, {5, 16, 4000, 19200}, {7, 3, 4000, 19200}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(x[i].request[0], expected[i].address);
        EXPECT_EQ(x[i].request[1], expected[i].function);
        EXPECT_EQ(FirstRegister(x[i].request), expected[i].first);
        EXPECT_EQ(x[i].baud, expected[i].baud);
    }
    // Both writes carry the same values: 7, 2 and speed code 4.
    EXPECT_EQ(x[0].request, x[1].request);
    EXPECT_EQ(x[0].request[8], 7);
    EXPECT_EQ(x[0].request[10], 2);
    EXPECT_EQ(x[0].request[12], 4);
    // 200 ms after the first write, the port reopens; 200 ms later the second write.
    EXPECT_GE(x[1].time - x[0].time, 400ms);
    // The panel that waits for the second write answers it.
    EXPECT_EQ(x[1].reply.empty(), GetParam() == sim::CommChange::AtOnce);
}

INSTANTIATE_TEST_SUITE_P(EitherPanel, CommChangeJob,
                         ::testing::Values(sim::CommChange::AtOnce, sim::CommChange::OnConfirm));

TEST_F(Jobs, ARefusedChangeSwitchesNothingAndLeavesTheImage) {
    link.image[4000] = 5;
    link.image[4001] = 0;
    link.image[4002] = 2;
    sim.panel.InjectFault({K::Exception, 1, 3});
    const jobs::CommOutcome c = jobs::ChangeComm(link, {7, 2, 4}, "test");
    EXPECT_EQ(c.status, jobs::CommStatus::Refused);
    EXPECT_EQ(c.refusal, 3);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_EQ(link.image[4000], 5u);
    EXPECT_EQ(link.image[4002], 2u);
    EXPECT_EQ(sim.line->Exchanges().size(), 1u);
}

// A write that fails leaves the image holding the panel's values, not the file's; the screens
// show what the panel holds.
TEST_F(Jobs, AFailedWriteLeavesTheImageWithWhatThePanelHolds) {
    sim.panel.SetRegister(4025, 40);
    ASSERT_TRUE(engine.Read({4025, 4}).Ok());
    const jobs::BlockValues file = {
        {"brightness", {{4025, 90}, {4026, 10}, {4027, 600}, {4028, 2000}}}};
    engine.options.answerBudget = 50ms;
    sim.panel.InjectFault({K::NoReply, -1});
    const jobs::WriteOutcome w =
        jobs::WriteBlocks(link, engine, {FindBlock("brightness")}, file, {}, "test");
    ASSERT_TRUE(w.failure);
    EXPECT_EQ(w.failure->during, jobs::During::Writing);
    EXPECT_EQ(w.notWritten, QStringList{"brightness"});
    EXPECT_EQ(link.image[4025], 40u);

    sim.panel.ClearFaults();
    const jobs::WriteOutcome ok =
        jobs::WriteBlocks(link, engine, {FindBlock("brightness")}, file, {}, "test");
    ASSERT_TRUE(ok.Ok());
    EXPECT_EQ(ok.written, QStringList{"brightness"});
    EXPECT_EQ(link.image[4025], 90u);  // confirmed and read back
    EXPECT_EQ(ok.back.at("brightness").at(4027), 600u);
}

// A panel that takes 150 ms to answer, well inside the screens' fixed waits, is read whole.
TEST_F(Jobs, APanelThatAnswersIn150msIsReadWhole) {
    sim.panel.InjectFault({K::Delay, -1, 150});
    const jobs::ReadOutcome r = jobs::ReadBlocks(engine, jobs::AllBlocks(), {});
    EXPECT_FALSE(r.failure) << (r.failure ? Describe(r.failure->result) : "");
    EXPECT_EQ(r.blocks.size(), PanelBlocks().size());
}

// A reply that comes after the time-out is drained and shown as stray bytes before the next
// request; it is never taken as that request's reply.
TEST_F(Jobs, ALateReplyIsDrainedNotTakenAsTheNextOne) {
    Recorder recorder;
    link.observer = &recorder;
    sim.panel.SetRegister(4025, 80);
    sim.panel.SetRegister(4000, 5);
    engine.options.answerBudget = 100ms;
    engine.options.retries = 0;
    sim.panel.InjectFault({K::Delay, 1, 300});
    EXPECT_EQ(engine.Read({4025, 4}).status, EngineStatus::NoAnswer);
    std::this_thread::sleep_for(400ms);  // the late reply is on the line now
    link.image[4000] = 0;
    const EngineResult r = engine.Read({4000, 3});
    EXPECT_EQ(r.status, EngineStatus::Stored) << Describe(r);
    EXPECT_EQ(link.image[4000], 5u);
    EXPECT_GE(recorder.Count(FrameDirection::Stray), 1);
    link.observer = nullptr;
}

}  // namespace
}  // namespace hb27
