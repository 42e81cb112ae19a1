// A device that goes away under an open port (an adapter pulled out, a simulated panel ended)
// and comes back: the port is let go at once, without a lock file left behind, the transaction
// reports a missing reply, and the next one opens the device again by its path.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "link/exchange/FrameDecode.h"
#include "link/exchange/FrameTrace.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tests/common/FastWaiter.h"
#include "tests/link/LinkTestSupport.h"

namespace hb27 {
namespace {

using test::Bytes;
using test::Pty;
using test::ScopedEnv;
using test::TempDir;

namespace fs = std::filesystem;

std::string LockFileOf(const TempDir& lockDir, const std::string& device) {
    return lockDir / ("LCK.." + fs::canonical(device).filename().string());
}

// Points `link` at `target` in one step, as udev does with a by-id name.
void Repoint(const std::string& link, const std::string& target) {
    const std::string temporary = link + ".new";
    fs::remove(temporary);
    fs::create_symlink(target, temporary);
    fs::rename(temporary, link);
}

// COM1 is a symbolic link, as a /dev/serial/by-id name is, to the first of two ptys.
class Unplug : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv lockEnv{"HB27_LOCK_DIR", dir.path()};
    std::string byId = dir / "usb-Adapter_A50285BI-if00-port0";
    std::unique_ptr<Pty> first = std::make_unique<Pty>();
    Pty second;
    ScopedEnv com1Env{"HB27_COM1", byId};
    test::FastWaiter fast;
    Link link;

    std::string lockFile;  // ours while the first pty is open

    void SetUp() override {
        fs::create_symlink(first->slavePath(), byId);
        link.waiter = &fast;
        OpenFirst();
    }

    void OpenFirst() {
        ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);
        lockFile = LockFileOf(dir, first->slavePath());
        ASSERT_TRUE(fs::exists(lockFile));
    }

    void ExpectLetGo() {
        EXPECT_FALSE(link.portOpen());
        EXPECT_FALSE(link.port.isOpen());
        EXPECT_NE(link.port.lostError, 0);
        EXPECT_FALSE(fs::exists(lockFile)) << "stale lock file";
        // Nothing more is tried on the lost device.
        EXPECT_EQ(PendingBytes(link), 0);
        EXPECT_EQ(ReceiveReply(link), 0);
        EXPECT_EQ(SendRequest(link, 8), 0);
    }
};

TEST_F(Unplug, EachOperationNoticesTheLossLetsGoAndTheNextOpenFindsTheNewDevice) {
    const struct {
        const char* name;
        std::function<int(Link&)> operation;
    } cases[] = {
        {"send", [](Link& l) { return SendRequest(l, 8); }},
        {"count of waiting bytes", [](Link& l) { return PendingBytes(l); }},
        {"read", [](Link& l) { return ReceiveReply(l); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first = std::make_unique<Pty>();
        Repoint(byId, first->slavePath());
        OpenFirst();
        first->Write({0x01});  // a byte waiting does not hide the loss

        first->CloseFarEnd();
        EXPECT_EQ(c.operation(link), 0);
        ExpectLetGo();

        // The adapter comes back under the same stable name, as another device.
        Repoint(byId, second.slavePath());
        ASSERT_TRUE(EnsurePortOpen(link));
        EXPECT_EQ(link.port.lostError, 0);
        link.port.txBuffer[0] = 0x5A;
        EXPECT_EQ(SendRequest(link, 1), 1);
        EXPECT_EQ(second.Read(1), Bytes{0x5A});
        ASSERT_EQ(ClosePort(link), 1);
    }
}

TEST_F(Unplug, ADeviceThatDoesNotComeBackLeavesThePortClosedAndSaysWhy) {
    first->CloseFarEnd();
    fs::remove(byId);
    link.port.txBuffer[0] = 0x01;
    EXPECT_EQ(SendRequest(link, 1), 0);
    ExpectLetGo();

    EXPECT_FALSE(EnsurePortOpen(link));
    EXPECT_EQ(link.port.lastOpenError, ENOENT);
    const PortDiagnosis d = DiagnosePort(link.port.lastOpenPath, link.port.lastOpenError);
    EXPECT_EQ(d.kind, PortDiagnosis::Kind::Missing);
    EXPECT_EQ(d.path, byId);
}

// A waiter that runs something once, a little into the first wait, then waits as the quick one
// does.
class WaiterWithEvent final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override {
        if (during) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::exchange(during, nullptr)();
        }
        fast.Wait(duration, replyComplete);
    }
    std::function<void()> during;
    test::FastWaiter fast;
};

// The simulated panel on a pty linked at COM1's path, ended during a read and started again.
TEST(UnplugUnderATransaction, TheReadReportsAMissingReplyAndTheNextOneReadsTheNewPanel) {
    TempDir dir;
    const ScopedEnv lockEnv("HB27_LOCK_DIR", dir.path());
    const std::string path = dir / "COM1";
    const ScopedEnv com1Env("HB27_COM1", path);
    sim::Panel panel;
    panel.SetRegister(4025, 80);
    sim::LineOptions options;
    options.linkPath = path;
    options.answerDelay = std::chrono::milliseconds(300);  // still to come when the panel goes
    auto line = std::make_unique<sim::PanelLine>(panel, options);

    Link link;
    link.settings.baudIndex = 2;  // the panel's 9600 8n2
    WaiterWithEvent waiter;
    link.waiter = &waiter;
    ASSERT_TRUE(EnsurePortOpen(link));
    const std::string lockFile = LockFileOf(dir, path);
    ASSERT_TRUE(fs::exists(lockFile));

    const Block block{4025, 4, 500};
    waiter.during = [&] { line.reset(); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadBlock(link, block), ReadResult::Missing);
    EXPECT_FALSE(link.portOpen());
    EXPECT_FALSE(fs::exists(lockFile));
    EXPECT_NE(link.image[4025], 80u);
    // The wait runs to its end, as for any reply that does not come.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // Nothing to open while the panel is away.
    EXPECT_FALSE(EnsurePortOpen(link));

    options.answerDelay = std::chrono::milliseconds(3);
    line = std::make_unique<sim::PanelLine>(panel, options);
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_EQ(ReadBlock(link, block), ReadResult::Stored);
    EXPECT_EQ(link.image[4025], 80u);
    ASSERT_EQ(line->Exchanges().size(), 1u);
}

// The monitor's view and the operator's first report of a pulled cable: the loss and the failed
// reopening as rows of their own, the real wait of the missing reply, and the reason with the
// first failure.
TEST(UnplugUnderATransaction, TheFirstFailureSaysWhyAndTheObserverSeesTheLossAndTheFailedOpen) {
    TempDir dir;
    const ScopedEnv lockEnv("HB27_LOCK_DIR", dir.path());
    const std::string path = dir / "COM1";
    const ScopedEnv com1Env("HB27_COM1", path);
    sim::Panel panel;
    sim::LineOptions options;
    options.linkPath = path;
    options.answerDelay = std::chrono::milliseconds(300);
    auto line = std::make_unique<sim::PanelLine>(panel, options);

    struct Recorder final : FrameObserver {
        void FrameSeen(const FrameRecord& r) override { records.push_back(r); }
        std::vector<FrameRecord> records;
    } recorder;
    Link link;
    link.settings.baudIndex = 2;
    WaiterWithEvent waiter;
    link.waiter = &waiter;
    SetObserver(link, &recorder);
    ASSERT_TRUE(EnsurePortOpen(link));

    waiter.during = [&] { line.reset(); };
    EXPECT_EQ(ReadBlock(link, {4025, 4, 500}), ReadResult::Missing);
    const JournalEntry first = link.journal.Last();
    EXPECT_EQ(first.outcome, Outcome::Missing);
    // The device gone from under the open port: nothing behind the node, or a hang-up.
    EXPECT_EQ(first.port.path, path);
    EXPECT_TRUE(first.port.kind == PortDiagnosis::Kind::NoDevice ||
                first.port.kind == PortDiagnosis::Kind::LineCut)
        << static_cast<int>(first.port.kind);

    EXPECT_FALSE(EnsurePortOpen(link));
    SetObserver(link, nullptr);

    std::vector<FrameDirection> directions;
    for (const FrameRecord& r : recorder.records)
        directions.push_back(r.direction);
    ASSERT_EQ(directions,
              (std::vector<FrameDirection>{FrameDirection::Request, FrameDirection::LineLost,
                                           FrameDirection::Missing, FrameDirection::PortFailed}));
    EXPECT_EQ(recorder.records[1].port, first.port);
    EXPECT_GE(recorder.records[2].afterMs, 500) << "the whole wait, from the request's departure";
    EXPECT_EQ(recorder.records[3].port.kind, PortDiagnosis::Kind::Missing);
    EXPECT_EQ(recorder.records[3].port.path, path);
    EXPECT_EQ(recorder.records[3].note, "") << "worded by the window that shows it";
    EXPECT_EQ(FormatFrameLine(recorder.records[3]).find("✗ sin puerto"), 14u);
}

}  // namespace
}  // namespace hb27
