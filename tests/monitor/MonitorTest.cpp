// The traffic monitor: a screen's frames arrive in order while it is open and none while it is
// closed; pause, clear, row limit, filter, copy and save; and from the main window it stays
// usable while a screen is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app/MainWindow.h"
#include "link/exchange/FrameDecode.h"
#include "monitor/Monitor.h"
#include "screens/BrightnessScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Fault;

// Checks the traffic monitor by reading its table as shown, through this helper, while frames
// reach it by three routes. One fixture puts a screen and the monitor on the same link, so a click
// on the screen makes real exchanges with the simulated panel, which the monitor sees as the
// link's observer. Another hands records straight to the monitor, for the row limit and pausing.
// The last test goes through the main window. New rows appear only once the event loop has turned,
// so processEvents stands between causing traffic and looking at the table.
QStringList Column(const MonitorWindow& monitor, int column) {
    QStringList texts;
    const QAbstractItemModel* model = monitor.FrameTable->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

class DisplayLinesWatched : public test::ScreenAgainstPanel<DisplayLinesScreen> {
protected:
    // The monitor is shown after the panel and screen are set up and closed before they are taken
    // down, so it watches just the test's own traffic.
    void SetUp() override {
        ScreenAgainstPanel::SetUp();
        monitor.show();
    }
    void TearDown() override {
        monitor.close();
        ScreenAgainstPanel::TearDown();
    }
    MonitorWindow monitor{link, messages};
};

TEST_F(DisplayLinesWatched, TheFramesOfAReadArriveInOrder) {
    sim.panel.SetRegister(4006, 5);
    sim.panel.SetFloat(7610, 80.0f);
    Click("SpeedButton2");  // "Leer configuración": 4006 × 16, then 7610 × 8
    QCoreApplication::processEvents();

    EXPECT_EQ(Column(monitor, FrameTableModel::DirectionColumn),
              QStringList({"→ petición", "← respuesta", "→ petición", "← respuesta"}));
    // The panel's side keeps its own log of the bytes, so the monitor is compared with what really
    // crossed the line.
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    const QStringList bytes = Column(monitor, FrameTableModel::BytesColumn);
    // Formats the logged bytes as the monitor does, so the comparison is about the bytes and not
    // their spelling.
    const auto hex = [](const sim::Bytes& b) {
        FrameRecord r;
        r.bytes = b;
        return QString::fromStdString(FrameHexText(r));
    };
    EXPECT_EQ(bytes, QStringList({hex(exchanges[0].request), hex(exchanges[0].reply),
                                  hex(exchanges[1].request), hex(exchanges[1].reply)}));
    EXPECT_EQ(Column(monitor, FrameTableModel::LineColumn),
              QStringList({"9600 8n2", "9600 8n2", "9600 8n2", "9600 8n2"}));
    const QStringList decoded = Column(monitor, FrameTableModel::DecodedColumn);
    ASSERT_EQ(decoded.size(), 4);
    EXPECT_TRUE(decoded[0].contains("fn 3 leer · CRC bien · 4006 líneas ×16"))
        << decoded[0].toStdString();
    EXPECT_TRUE(decoded[1].contains("4006 líneas ×16: 5 0")) << decoded[1].toStdString();
    EXPECT_TRUE(decoded[1].startsWith("tras ")) << decoded[1].toStdString();
    // 0x42A00000 is the float 80: its exponent gives 2^6 = 64 and its fraction 1.25, and 64 × 1.25
    // = 80.
    EXPECT_TRUE(decoded[3].contains("7610 alarmas de líneas ×8: 0x42A00000 (80)"))
        << decoded[3].toStdString();

    // The times run forward, to the millisecond.
    const QStringList times = Column(monitor, FrameTableModel::TimeColumn);
    for (const QString& t : times)
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(t).hasMatch());
    // All texts have the same width with the largest unit first, so within a day comparing them as
    // strings compares the times.
    EXPECT_LE(times[0], times[3]);
}

TEST_F(DisplayLinesWatched, AMissingReplyShowsAsSuch) {
    sim.panel.InjectFault(Fault{Fault::Kind::NoReply});
    Click("SpeedButton2");
    QCoreApplication::processEvents();
    // Only two rows: once the first block goes unanswered, the read does not ask for the second
    // one.
    EXPECT_EQ(Column(monitor, FrameTableModel::DirectionColumn),
              QStringList({"→ petición", "← sin respuesta"}));
    EXPECT_TRUE(
        Column(monitor, FrameTableModel::DecodedColumn)[1].startsWith("sin respuesta tras "));
}

TEST_F(DisplayLinesWatched, ClosedItSeesNothingAndCostsTheLinkNothing) {
    // Showing the window sets it as the link's observer and closing it clears that again. With a
    // null observer the link has nobody to hand frames to.
    EXPECT_EQ(link.observer, &monitor);
    monitor.close();
    EXPECT_EQ(link.observer, nullptr);
    Click("SpeedButton2");
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.FrameTable->model()->rowCount(), 0);

    monitor.show();
    EXPECT_EQ(link.observer, &monitor);
    Click("SpeedButton2");
    QCoreApplication::processEvents();
    // Four rows are the second read alone; the frames that passed while the window was closed are
    // not made up for.
    EXPECT_EQ(monitor.FrameTable->model()->rowCount(), 4);
}

TEST_F(DisplayLinesWatched, SaveWritesWhatIsShown) {
    Click("SpeedButton2");
    QCoreApplication::processEvents();
    // The read covers two blocks with a request and a reply each; the filter leaves the two rows
    // of the 7610 block, and the file must hold just those.
    monitor.BlockFilter->setCurrentIndex(
        monitor.BlockFilter->findText(QString::fromUtf8("7610 alarmas de líneas")));
    const QStringList shown = monitor.ShownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains("→ petición")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("7610")) << shown[0].toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("trafico.txt");
    monitor.chooseSaveFile = [&](QWidget*) { return path; };
    QTest::mouseClick(monitor.SaveButton, Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line ends in a newline, the last one included, hence the one added after the join.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), shown.join('\n') + '\n');
    EXPECT_TRUE(messages.shown.empty());

    // A file that cannot be written is said so, in words.
    monitor.chooseSaveFile = [&](QWidget*) { return dir.filePath("no/such/folder/t.txt"); };
    QTest::mouseClick(monitor.SaveButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("No se pudo guardar el tráfico en "));
    EXPECT_EQ(messages.shown[0].caption, "Error");

    // A cancelled dialog saves nothing.
    monitor.chooseSaveFile = [](QWidget*) { return QString(); };
    QTest::mouseClick(monitor.SaveButton, Qt::LeftButton);
    // Still the one message from the failed save: cancelling is no error.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(DisplayLinesWatched, CopyTakesTheSelectedLines) {
    Click("SpeedButton2");
    QCoreApplication::processEvents();
    // With no row selected there is nothing to copy, so the button is off.
    EXPECT_FALSE(monitor.CopyButton->isEnabled());
    monitor.FrameTable->selectRow(1);
    ASSERT_TRUE(monitor.CopyButton->isEnabled());
    QTest::mouseClick(monitor.CopyButton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), monitor.ShownLines()[1] + '\n');
    // The selected frame in full below the table, values the column cuts off included.
    EXPECT_TRUE(
        monitor.Detail->toPlainText().contains(Column(monitor, FrameTableModel::DecodedColumn)[1]));
    // The second selectRow replaces the first selection, so only row 2 may reach the clipboard.
    monitor.FrameTable->selectRow(0);
    monitor.FrameTable->selectRow(2);
    QTest::mouseClick(monitor.CopyButton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), monitor.ShownLines()[2] + '\n');
}

// The window on its own, fed records directly.
class MonitorAlone : public ::testing::Test {
protected:
    MonitorAlone() { monitor.show(); }
    // Each record carries one byte that counts up over all calls, so a row's text tells its place
    // in the sequence: the first is 00, the thirtieth 1D. The count wraps after 255.
    void Feed(int n) {
        for (int i = 0; i < n; ++i) {
            FrameRecord r;
            r.direction = FrameDirection::Stray;
            r.bytes = {static_cast<std::uint8_t>(next++)};
            monitor.FrameSeen(r);
        }
        QCoreApplication::processEvents();
    }
    QStringList Bytes() { return Column(monitor, FrameTableModel::BytesColumn); }

    Link link;
    test::RecordingMessages messages;
    MonitorWindow monitor{link, messages};
    int next = 0;
};

TEST_F(MonitorAlone, PauseHoldsNewFramesUntilItGoesOn) {
    Feed(2);
    QTest::mouseClick(monitor.PauseButton, Qt::LeftButton);
    EXPECT_EQ(monitor.PauseButton->text(), "Seguir");
    Feed(3);
    // The table stands still while paused; the three held frames show only as a count in the
    // summary.
    EXPECT_EQ(Bytes(), QStringList({"00", "01"}));
    EXPECT_TRUE(monitor.Summary->text().contains("en pausa: 3 nuevas esperan"));
    QTest::mouseClick(monitor.PauseButton, Qt::LeftButton);
    EXPECT_EQ(monitor.PauseButton->text(), "Pausa");
    // The held frames follow in the order they came, none lost and none twice.
    EXPECT_EQ(Bytes(), QStringList({"00", "01", "02", "03", "04"}));
}

TEST_F(MonitorAlone, TheRowLimitDropsTheOldestAndClearEmpties) {
    EXPECT_EQ(monitor.RowLimit->value(), MonitorWindow::kDefaultRowLimit);
    monitor.RowLimit->setValue(100);
    Feed(130);
    const QStringList bytes = Bytes();
    ASSERT_EQ(bytes.size(), 100);
    // Of the bytes 0 to 129 the last hundred stay: 30 is 1E and 129 is 81.
    EXPECT_EQ(bytes.front(), "1E");  // 0..29 dropped
    EXPECT_EQ(bytes.back(), "81");
    QTest::mouseClick(monitor.ClearButton, Qt::LeftButton);
    EXPECT_TRUE(Bytes().isEmpty());
    EXPECT_EQ(monitor.Summary->text(), "0 tramas");
}

// A buddy is the field a label's shortcut key leads to, so a label without one would leave its
// field out of reach that way.
TEST_F(MonitorAlone, FieldsHaveTheirLabelsAsBuddies) {
    for (const char* name : {"BlockFilterLabel", "RowLimitLabel"}) {
        const auto* label = monitor.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_NE(label->buddy(), nullptr) << name;
    }
}

// From the main window: the button opens the monitor, and while a screen is open the monitor
// still takes clicks.
TEST(MonitorFromMain, OpensBesideTheScreensAndStaysUsable) {
    Link link;
    test::RecordingMessages messages;
    MainWindow form(link, messages);
    form.show();
    auto* button = form.findChild<QPushButton*>("MonitorButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    MonitorWindow* monitor = nullptr;
    // The monitor is a top-level window of its own, so it is looked for among the application's
    // windows by its type.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MonitorWindow*>(w)) monitor = m;
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_FALSE(monitor->isModal());
    EXPECT_EQ(link.observer, monitor);

    bool paused = false;
    // Queued before the click below, which does not return until the modal screen closes. The
    // timer fires inside that screen's own event loop, just when it blocks other windows.
    QTimer::singleShot(0, [&] {
        // Through the window system, which holds back input from windows a modal one blocks.
        QPushButton* pause = monitor->PauseButton;
        // Sent to the native window at the button's place, not to the button itself, which would
        // take the click even if its window were blocked.
        QTest::mouseClick(monitor->windowHandle(), Qt::LeftButton, {},
                          pause->mapTo(monitor, pause->rect().center()));
        paused = monitor->PauseButton->isChecked();
        // Closing the screen ends its modal loop; without this the click that opened it would
        // never return.
        if (QWidget* screen = QApplication::activeModalWidget()) screen->close();
    });
    QTest::mouseClick(form.brightnessButton, Qt::LeftButton);  // the brightness screen, modally
    EXPECT_TRUE(paused);

    form.close();  // the monitor goes with the main window
    // The pointer is still good here, because form has been closed but not destroyed.
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(link.observer, nullptr);
}

}  // namespace
}  // namespace hb27
