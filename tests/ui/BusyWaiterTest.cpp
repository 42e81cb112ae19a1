// The waiter of the windows: the event loop runs for exactly the wait, input during it is dropped
// for good, a busy cursor shows, and timers' ticks wait for its end unless they only show
// something.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "link/transport/NetLine.h"
#include "link/transport/Transport.h"
#include "ui/BusyWaiter.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hb27 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class BusyWaiterTest : public ::testing::Test {
protected:
    // Runs `during` once, `after` into the wait.
    void WaitWith(std::chrono::milliseconds duration, std::chrono::milliseconds after,
                  std::function<void()> during) {
        QTimer::singleShot(after, qApp, std::move(during));  // a single shot is no QTimer object
        waiter.Wait(duration, nullptr);
    }

    // Everything that is queued, and what comes within a short while, is handled.
    static void Settle() { QTest::qWait(50); }

    BusyWaiter waiter;
};

TEST_F(BusyWaiterTest, WindowsPaintAndQueuedWorkRunsForExactlyTheWait) {
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    Settle();
    int queuedRuns = 0;
    bool busyInside = false;
    const auto start = Clock::now();
    WaitWith(300ms, 50ms, [&] {
        window.update();
        QMetaObject::invokeMethod(
            qApp, [&] { ++queuedRuns; }, Qt::QueuedConnection);
        busyInside = waiter.Busy();
    });
    const auto waited = Clock::now() - start;
    const int paintsInside = window.paints;
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(waiter.Busy());
    EXPECT_EQ(queuedRuns, 1);
    window.paints = 0;
    WaitWith(100ms, 10ms, [&] { window.update(); });
    EXPECT_GE(paintsInside, 1);
    EXPECT_EQ(window.paints, 1) << "a repaint asked for during a wait happens in it";
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 300ms + 100ms);
}

TEST_F(BusyWaiterTest, InputDuringTheWaitStartsNothingThenOrAfterwards) {
    QPushButton button(QStringLiteral("Leer"));
    button.show();
    Settle();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    Qt::CursorShape cursorInside = Qt::ArrowCursor;
    WaitWith(200ms, 30ms, [&] {
        cursorInside = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                      : Qt::ArrowCursor;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    });
    EXPECT_EQ(cursorInside, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Settle();
    EXPECT_EQ(clicks, 0);

    QTest::mouseClick(&button, Qt::LeftButton);  // after the wait, input works again
    EXPECT_EQ(clicks, 1);
}

TEST_F(BusyWaiterTest, AClickQueuedBeforeTheWaitEndsIsDroppedToo) {
    QPushButton button(QStringLiteral("Leer"));
    button.show();
    Settle();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // Posted to the window as the window system delivers it, just before the wait ends.
    WaitWith(100ms, 95ms, [&] {
        const QPoint at = button.rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                &button, new QMouseEvent(type, at, button.mapToGlobal(at), Qt::LeftButton,
                                         Qt::LeftButton, Qt::NoModifier));
        }
        std::this_thread::sleep_for(10ms);  // the deadline passes with the click still queued
    });
    Settle();
    EXPECT_EQ(clicks, 0);
}

TEST_F(BusyWaiterTest, ATimerDueDuringTheWaitTicksRightAfterItAWatchdogStoppedAtItsEndNever) {
    QTimer oneShot;
    oneShot.setSingleShot(true);
    int oneShotTicks = 0;
    bool busyAtTick = true;
    QObject::connect(&oneShot, &QTimer::timeout, [&] {
        ++oneShotTicks;
        busyAtTick = waiter.Busy();
    });
    QTimer watchdog;
    watchdog.setInterval(40);
    int watchdogTicks = 0;
    QObject::connect(&watchdog, &QTimer::timeout, [&] { ++watchdogTicks; });
    QTimer display;  // keeps its pace
    display.setInterval(20);
    int displayTicks = 0;
    QObject::connect(&display, &QTimer::timeout, [&] { ++displayTicks; });
    waiter.KeepRunningDuringWaits(&display);

    oneShot.start(50);
    watchdog.start();
    display.start();
    waiter.Wait(200ms, nullptr);
    watchdog.stop();
    EXPECT_EQ(oneShotTicks, 0) << "ticked inside the wait";
    EXPECT_GE(displayTicks, 5);
    Settle();
    EXPECT_EQ(oneShotTicks, 1);
    EXPECT_FALSE(busyAtTick);
    EXPECT_EQ(watchdogTicks, 0);
}

TEST_F(BusyWaiterTest, AWaitUntilEndsWhenItsAnswerComesAndPaintsMeanwhile) {
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    Settle();
    window.paints = 0;
    bool answered = false;
    QTimer::singleShot(60ms, qApp, [&] {
        window.update();
        answered = true;
    });
    const auto start = Clock::now();
    const bool came = waiter.WaitUntil(2000ms, [&](std::chrono::milliseconds) { return answered; });
    EXPECT_TRUE(came);
    EXPECT_LT(Clock::now() - start, 1000ms);
    EXPECT_GE(window.paints, 1);
    EXPECT_FALSE(waiter.WaitUntil(50ms, [](std::chrono::milliseconds) { return false; }));
    EXPECT_FALSE(waiter.Busy());
}

TEST_F(BusyWaiterTest, ANetworkServerThatNeverAcknowledgesTheLineLeavesTheWindowAlive) {
    // A listener that takes connections and never says a word: the RFC 2217 settings wait runs
    // out, and the window repaints and drops clicks all the while.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    Settle();
    window.paints = 0;
    bool busyInside = false;
    QTimer::singleShot(300ms, qApp, [&] {
        window.update();
        busyInside = waiter.Busy();
    });
    const std::unique_ptr<Transport> connection =
        MakeNetTransport({PortKind::Rfc2217, "127.0.0.1", ntohs(a.sin_port)}, &waiter);
    EXPECT_EQ(connection->Open(0, 0), kNetLineTimedOut);
    close(listener);
    EXPECT_TRUE(busyInside);
    EXPECT_GE(window.paints, 1);
    EXPECT_FALSE(waiter.Busy());
}

TEST_F(BusyWaiterTest, WithoutAnEventLoopOfItsOwnItSleeps) {
    // Off the windows' thread there is no loop to run: the wait is slept.
    Clock::duration waited{};
    std::thread other([&] {
        const auto start = Clock::now();
        waiter.Wait(80ms, nullptr);
        waited = Clock::now() - start;
    });
    other.join();
    EXPECT_GE(waited, 80ms);
    EXPECT_FALSE(waiter.Busy());
}

}  // namespace
}  // namespace hb27
