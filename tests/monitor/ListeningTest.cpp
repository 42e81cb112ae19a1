// The monitor's "Escuchar la línea": the line held and listened to while the button is down, a
// known stream written into the pty shown as rows named by the panel's slave records, the summary
// per record, nothing sent to the far end, and the line given back when it stops; refused while
// another holds the line.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "monitor/Monitor.h"
#include "tests/common/ListenStream.h"
#include "tests/common/RecordingMessages.h"

namespace hb27 {
namespace {

using namespace test::listen;
using std::chrono::milliseconds;

// Turns the window's loop until the condition holds or 20 s pass.
template <class Condition>
bool Within(Condition condition) {
    // The steady clock does not jump when the system time is set. The condition is tested before
    // the time, so one that already holds returns true without turning the loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Reads the model the table view itself uses, so the texts are those of the rows shown, in their
// order.
QStringList Column(const MonitorWindow& monitor, int column) {
    QStringList texts;
    const QAbstractItemModel* model = monitor.FrameTable->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Prepares a link that already knows the panel's slave records, and a monitor shown on a pty. The
// members' order matters: pty, lock folder and environment come before link and monitor, so both
// are built with the paths in place and are destroyed before them.
class Listening : public ::testing::Test {
protected:
    Listening() {
        // The panel's records as the slave devices screen read them: 1 at 3, 2 at 4, 3 at 9.
        const int records[3][3] = {{3, 100, 2}, {4, 10, 1}, {9, 0, 1}};
        for (int k = 0; k < 3; ++k) {
            // Each record takes five registers from 4300 on, so device 2 (k = 1) fills 4305 to
            // 4309, with its address 4 in 4305.
            link.image[4300 + 5 * k] = static_cast<std::uint32_t>(records[k][0]);
            link.image[4301 + 5 * k] = static_cast<std::uint32_t>(records[k][1]);
            link.image[4302 + 5 * k] = static_cast<std::uint32_t>(records[k][2]);
            link.image[4303 + 5 * k] = kUnsignedInt;
            link.image[4304 + 5 * k] = 1;
        }
        link.image[4003] = 3;
        link.journal.MarkKnown(4003, 3);
        // The range covers 4300 to 4349, room for ten records, although only the first 15
        // registers were filled above.
        link.journal.MarkKnown(4300, 50);
        monitor.show();
    }
    // Closed here, while link and messages still exist, so listening does not outlast what it
    // uses.
    ~Listening() override { monitor.close(); }

    test::Pty pty;
    test::TempDir lockDir;
    test::ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    test::ScopedEnv comEnv{"HB27_COM1", pty.slavePath()};
    Link link;
    test::RecordingMessages messages;
    MonitorWindow monitor{link, messages};
};

TEST_F(Listening, ShowsTheFramesThatPassNamedByTheirRecordsAndSendsNothing) {
    EXPECT_EQ(monitor.ListenButton->objectName(), "ListenButton");
    EXPECT_EQ(monitor.ListenButton->text(), "Escuchar la línea");
    QTest::mouseClick(monitor.ListenButton, Qt::LeftButton);
    ASSERT_TRUE(monitor.ListenButton->isChecked());
    // The click only starts the listening; bytes written before the port is open could be missed,
    // so the stream waits for both the hold and the open port.
    ASSERT_TRUE(Within([&] { return link.owner.Holder() == kListenHolder && link.portOpen(); }));

    // Written from a second thread, because this one has to turn the window's loop for the rows to
    // appear.
    std::thread writer([&] { WriteStream(pty, KnownStream()); });
    // The result is kept and checked only after the join: a failed ASSERT returns at once, and
    // destroying a thread not yet joined ends the whole program.
    const bool allRows = Within([&] { return monitor.FrameTable->model()->rowCount() >= 12; });
    writer.join();
    ASSERT_TRUE(allRows)
        << Column(monitor, FrameTableModel::DecodedColumn).join('\n').toStdString();

    const QStringList directions = Column(monitor, FrameTableModel::DirectionColumn);
    // Six requests and two missing replies account for eight of the twelve rows or more; the
    // others are what came back.
    EXPECT_EQ(directions.count("→ petición"), 6) << directions.join(", ").toStdString();
    EXPECT_EQ(directions.count("← sin respuesta"), 2);
    const QString decoded = Column(monitor, FrameTableModel::DecodedColumn).join('\n');
    EXPECT_TRUE(decoded.contains("Dispositivo no. 1: 258 772")) << decoded.toStdString();
    EXPECT_TRUE(decoded.contains("CRC MAL")) << decoded.toStdString();
    EXPECT_TRUE(decoded.contains("excepción 2")) << decoded.toStdString();

    // The summary may follow the rows a little later, so it gets a wait of its own.
    ASSERT_TRUE(Within([&] {
        return monitor.ListenSummary->toPlainText().contains(
            "Dispositivo no. 1 (dirección 3): 3 consultas, 2 respuestas");
    })) << monitor.ListenSummary->toPlainText().toStdString();
    const QString summary = monitor.ListenSummary->toPlainText();
    EXPECT_TRUE(summary.contains("Dispositivo no. 3 (dirección 9): 2 consultas, 0 respuestas"))
        << summary.toStdString();
    // Two requests and no reply at all put device 3 on this list. Device 1 left one of three
    // unanswered, which shows in its counts.
    EXPECT_TRUE(summary.contains("Nunca responde: Dispositivo no. 3 (dirección 9)"))
        << summary.toStdString();
    EXPECT_TRUE(monitor.ListenSummary->isVisible());

    // Stopping gives the line back; the far end heard nothing from us.
    QTest::mouseClick(monitor.ListenButton, Qt::LeftButton);
    EXPECT_FALSE(monitor.ListenButton->isChecked());
    // No wait here: the line has to be free by the time the click returns.
    EXPECT_TRUE(link.owner.Holder().empty());
    // Read at the far end after listening has stopped, so a byte sent at any time before would
    // still turn up. Finding none takes the full 200 ms.
    EXPECT_TRUE(pty.Read(1, milliseconds(200)).empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Listening, WhileAnotherHoldsTheLineItIsRefusedAndSaysWho) {
    std::mutex m;
    std::condition_variable cv;
    bool held = false, done = false;
    // Takes the line under another holder's name and keeps it until done is set. Waiting on cv
    // releases m, so the test can take the mutex meanwhile.
    std::thread other([&] {
        LineHold hold(link.owner, kFindPanelHolder);
        std::unique_lock lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return done; });
    });
    {
        // Without this wait the click could come before the other thread has the line, and
        // listening would start.
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    QTest::mouseClick(monitor.ListenButton, Qt::LeftButton);
    // The refusal comes within the click, without turning the loop.
    EXPECT_FALSE(monitor.ListenButton->isChecked());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "La línea la tiene Buscar panel: se podrá escuchar cuando la deje.");
    {
        // Set under the mutex so that the other thread cannot miss the change between testing done
        // and going to sleep.
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    other.join();
}

TEST_F(Listening, APortThatWillNotOpenEndsItWithItsReason) {
    // Names a file that does not exist in the temporary folder. It replaces the fixture's pty path
    // after link and monitor were built, which works because the path is looked up when the port
    // is opened.
    test::ScopedEnv nowhere{"HB27_COM1", lockDir / "missing"};
    QTest::mouseClick(monitor.ListenButton, Qt::LeftButton);
    // Unlike a refusal, this failure comes after the click has returned, so the button comes up by
    // itself while the loop turns.
    ASSERT_TRUE(Within([&] { return !monitor.ListenButton->isChecked(); }));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(messages.shown[0].text.isEmpty());
    // A failed open must give the line back too, or nobody else could use it.
    EXPECT_TRUE(link.owner.Holder().empty());
}

}  // namespace
}  // namespace hb27
