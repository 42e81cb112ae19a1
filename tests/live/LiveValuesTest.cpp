// The live values against the simulated panel: the values shown follow a register changed
// through the panel's control FIFO, a screen's read while polling gets its own reply, missing
// replies make gaps (never zeros) and are told apart from registers not read yet, the CSV export
// reads back and is named in the run's language, the picture says which panel and when, the
// pause button shows the chart is held, the view chosen is remembered, a port that is gone stops
// polling with the reason and polling resumes when it is back; from the main window the window
// opens with its shortcut and the status line says polling runs.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <fstream>

#include "app/MainWindow.h"
#include "jobs/Polling.h"
#include "lang/Language.h"
#include "live/LiveValues.h"
#include "screens/DisplayLinesScreen.h"
#include "sim/Control.h"
#include "tests/common/ScreenTestSupport.h"
#include "tests/live/ChartLabels.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;

// Runs the live values window against a simulated panel on a real port path and compares what it
// shows, draws and writes with the registers the panel was given. The fixture sets up line and
// registers first, a test then calls Open, waits for a number of polls and reads table cells,
// chart state, files or the line's log. The window shares its link and recorded messages with the
// other windows and screens a test builds, so their traffic meets on one line. Waiting has to turn
// the event loop, since polls and table updates reach the window through it. The last test builds
// its own panel and main window.
class LiveValuesAgainstPanel : protected test::WithSimulatedPanel,
                               public test::ScreenTest<LiveValuesWindow> {
protected:
    void SetUp() override {
        link.settings.frameFormatIndex = 1;  // 8n2 at 9600, as the panel's line runs
        link.settings.baudIndex = 2;
        link.answerBudget = 150ms;  // a missing reply costs little
        // Line I: 5 digits, "0.0", register 7500, alarm between 10 and 20; line II: 0 digits.
        sim.panel.SetRegister(4006, 5);
        sim.panel.SetRegister(4007, 1);
        sim.panel.SetRegister(4008, 0);
        sim.panel.SetRegister(4009, 1);
        sim.panel.SetFloat(7610, 10.0f);
        sim.panel.SetFloat(7611, 20.0f);
        sim.panel.SetRegister(4010, 0);
        sim.panel.SetRegister(4012, 3);
        sim.panel.SetFloat(7500, 12.34f);
        sim.panel.SetFloat(7503, -1.5f);
    }
    // The window is closed before the port, because polling opens a missing port again by itself,
    // as the test of the port that is gone relies on.
    void TearDown() override {
        form.close();
        ClosePort(link);
    }
    // The interval is in seconds and goes in before the window is shown, so that already the first
    // wait between polls is the short one.
    void Open(double seconds = 0.2) {
        form.IntervalBox->setValue(seconds);
        form.show();
    }
    // A cell without an item reads as an empty string, so comparing with "" holds for a blank cell
    // and for one that is not there.
    QString Cell(int row, int column) {
        const QTableWidgetItem* item = form.ValueTable->item(row, column);
        return item ? item->text() : QString();
    }
    // Counts from the window's first poll, not from the call: to wait for two more, pass Polls() +
    // 2. False means that 10 s went by first.
    bool WaitForPolls(int n) {
        return QTest::qWaitFor([&] { return form.poller().Polls() >= n; }, 10000);
    }
};

// Column 2 has the value in the line's own format and column 3 the value as read: 12.34 with one
// decimal gives 12.3 beside 12.34. A line of 0 digits still shows its value in column 3, with a
// note in column 6 on why the panel shows nothing.
TEST_F(LiveValuesAgainstPanel, ShowsWhatEachLineShowsAndFollowsARegisterSetThroughTheFifo) {
    test::TempDir dir;
    sim::Controller controller(sim.panel, *sim.line);
    sim::ControlFifo fifo(dir.path() + "/panel.ctl", controller, {});
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    EXPECT_EQ(Cell(0, 1), "7500");
    EXPECT_EQ(Cell(0, 2), "12.3");
    EXPECT_EQ(Cell(0, 3), "12.34");
    EXPECT_EQ(Cell(0, 4), "10 <=> 20");
    EXPECT_EQ(Cell(0, 5), "dentro");
    EXPECT_TRUE(Cell(1, 6).contains("0 dígitos")) << Cell(1, 6).toStdString();
    EXPECT_EQ(Cell(1, 3), "-1.5");

    // The temporary stream is destroyed at the end of the statement, which flushes the command and
    // closes the FIFO before the wait below begins.
    std::ofstream(fifo.Path()) << "set 7500=25.55\n";
    const int before = form.poller().Polls();
    // Within one interval of the change (and the poll under way when it came).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(0, 2) == "25.6"; }, 5000));
    // The wait above would let some 25 polls pass at 0.2 s each; only this count shows that the
    // change was picked up promptly.
    EXPECT_LE(form.poller().Polls() - before, 3);
    EXPECT_EQ(Cell(0, 5), "▲ por encima");
}

TEST_F(LiveValuesAgainstPanel, AScreensReadWhilePollingGetsItsOwnReply) {
    DisplayLinesScreen lines(link, messages);
    link.waiter = &realWaiter;  // the screen's fixed waits, as in the program
    Open();
    ASSERT_TRUE(WaitForPolls(2));
    for (int i = 0; i < 3; ++i) {
        // Each round sets another digit count, 6, 7 and then 8, so a reply left over from an
        // earlier round cannot pass for this one.
        sim.panel.SetRegister(4006, static_cast<std::uint32_t>(6 + i));
        lines.Read();  // "Leer configuración", between the polls
        EXPECT_EQ(lines.findChild<QLineEdit*>("Edit1")->text(), QString::number(6 + i));
        // Turns the event loop so that polls can run between the reads. 70 ms is shorter than the
        // 200 ms interval, so the reads fall at different points of the polling cycle.
        QTest::qWait(70);
    }
    EXPECT_TRUE(messages.shown.empty());
    // Polling has to go on after the screen's reads, not just survive them.
    ASSERT_TRUE(WaitForPolls(form.poller().Polls() + 2));
    // The log: every request answered before the next, each reply the answer to its request.
    for (const sim::Exchange& e : sim.line->Exchanges()) {
        // Guards the indexing below: a request needs its six leading bytes (address, function,
        // first register, count) and a reply its three (address, function, byte count).
        ASSERT_GE(e.request.size(), 6u);
        ASSERT_GE(e.reply.size(), 3u);
        EXPECT_EQ(e.reply[1], 3);
        // Modbus sends the high byte first, and << binds tighter than |, so 0x00 0x10 gives 16.
        const int count = e.request[4] << 8 | e.request[5];
        const int first = e.request[2] << 8 | e.request[3];
        // Registers from 7500 up are floats of 4 bytes, those below take 2: 16 registers from 4006
        // make 32 bytes, 2 from 7500 make 8. A reply that belonged to a request of another size
        // would show here.
        EXPECT_EQ(e.reply[2], count * (first >= 7500 ? 4 : 2)) << first;
    }
    EXPECT_EQ(form.poller().FailedPolls(), 0);
}

TEST_F(LiveValuesAgainstPanel, MissingRepliesMakeGapsNotZeros) {
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, 2});
    // Four more polls take in the two that go unanswered and leave some good ones after them, so
    // the gaps lie inside the history and not at its end.
    ASSERT_TRUE(WaitForPolls(form.poller().Polls() + 4));
    EXPECT_EQ(form.poller().FailedPolls(), 2);
    EXPECT_EQ(form.poller().MissingSamples(), 4);  // 7500 and 7503, twice
    int gaps = 0;
    for (const Sample& s : form.poller().history().Of(7500)) {
        // Holds for gap samples as well: whatever marks a gap, it must not be mistaken for a
        // reading of zero.
        EXPECT_NE(s.value, 0.0f);
        gaps += s.Gap();
    }
    EXPECT_EQ(gaps, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LiveValuesAgainstPanel, TheCsvExportReadsBackSampleForSample) {
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    // One missing reply puts a gap into the history, so the file has to carry gaps as well as
    // values.
    sim.panel.InjectFault({sim::Fault::Kind::NoReply, 1});
    ASSERT_TRUE(WaitForPolls(4));
    form.poller().SetInterval(60000ms);  // nothing more comes while the file is written
    QTemporaryDir dir;
    const QString path = dir.filePath("values.csv");
    // Stands in for the file dialog, which would otherwise wait for a user.
    form.chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path;
    };
    QTest::mouseClick(form.CsvButton, Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    EXPECT_EQ(in.readLine(), "time,register,value");
    std::map<int, std::vector<Sample>> back;
    while (!in.atEnd()) {
        const QString row = in.readLine();
        const auto s = jobs::ParseCsvRow(row);
        ASSERT_TRUE(s) << row.toStdString();
        back[s->reg].push_back({s->ms, s->value});
    }
    const History& h = form.poller().history();
    // Compared before the loop, because back[reg] would quietly create an entry for a register the
    // file lacks.
    ASSERT_EQ(back.size(), h.Registers().size());
    for (int reg : h.Registers()) {
        const auto& kept = h.Of(reg);
        ASSERT_EQ(back[reg].size(), kept.size()) << reg;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(back[reg][i].ms, kept[i].ms);
            // Gaps are compared by their flag, and the values only where there is a reading.
            EXPECT_EQ(back[reg][i].Gap(), kept[i].Gap());
            if (!kept[i].Gap()) {
                // Exact on purpose: the text must carry enough digits for a float to come back bit
                // for bit, so a value rounded for display, such as 12.3 for 12.34, fails here.
                EXPECT_EQ(back[reg][i].value, kept[i].value);
            }
        }
    }
}

TEST_F(LiveValuesAgainstPanel, AMissedReplyIsToldApartFromARegisterNotReadYet) {
    // Added before any poll: not read yet.
    form.ExtraRegisters->setText("7530");
    // setText does not emit editingFinished, which Qt sends only on Return or loss of focus, so
    // the test emits it to have the register taken over.
    emit form.ExtraRegisters->editingFinished();
    // The extra register sits in row 1 for now; once the panel's four lines are known it moves to
    // row 4.
    ASSERT_EQ(form.ValueTable->rowCount(), 2);
    EXPECT_EQ(Cell(1, 1), "7530");
    EXPECT_EQ(Cell(1, 6), "registro sin lectura");
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    ASSERT_EQ(form.ValueTable->rowCount(), 5);  // four lines and 7530
    EXPECT_EQ(Cell(0, 6), "");
    EXPECT_EQ(Cell(4, 6), "");
    // What came instead of the reply, for the line's register and the extra one alike.
    const struct {
        // A count of 1000 outlasts the waits, so the fault stays until ClearFaults. The 2 in the
        // second case is the exception code that its note names.
        sim::Fault fault;
        const char* note;
    } cases[] = {
        {{sim::Fault::Kind::NoReply, 1000}, "sin respuesta"},
        {{sim::Fault::Kind::Exception, 1000, 2},
         "rechazado por el panel (excepción 2: dirección de registro no válida)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        sim.panel.InjectFault(c.fault);
        // Failures add up over both cases, so the wait is for an increase and not for a fixed
        // number.
        const int failed = form.poller().FailedPolls();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.poller().FailedPolls() > failed; }, 10000));
        // The table follows the poll through the window's event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(0, 6) == QString::fromUtf8(c.note); }, 5000));
        EXPECT_EQ(Cell(0, 6), QString::fromUtf8(c.note));
        // The last good value is not left standing beside the note.
        EXPECT_EQ(Cell(0, 3), "");
        // A line that already has a note keeps it, and the reason follows after a semicolon.
        EXPECT_EQ(Cell(1, 6), QString::fromUtf8("0 dígitos: la línea no muestra nada; ") +
                                  QString::fromUtf8(c.note));
        EXPECT_EQ(Cell(4, 6), QString::fromUtf8(c.note));
        sim.panel.ClearFaults();
        // An empty note means that a good poll has reached the table, so the next case does not
        // start with this one's text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(0, 6).isEmpty(); }, 10000));
        EXPECT_EQ(Cell(0, 3), "12.34");
    }
}

// Check state, the chart's Frozen, text and tool tip have to change together on each click. The
// text names what the next click does: "Pausa" while the chart runs, "Reanudar" while it is held.
TEST_F(LiveValuesAgainstPanel, ThePauseButtonSaysTheChartIsHeld) {
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    EXPECT_EQ(form.FreezeButton->text(), "Pausa");
    QTest::mouseClick(form.FreezeButton, Qt::LeftButton);
    EXPECT_TRUE(form.FreezeButton->isChecked());
    EXPECT_TRUE(form.Chart->Frozen());
    EXPECT_EQ(form.FreezeButton->text(), "Reanudar");
    EXPECT_TRUE(form.FreezeButton->toolTip().contains("en pausa"))
        << form.FreezeButton->toolTip().toStdString();
    QTest::mouseClick(form.FreezeButton, Qt::LeftButton);
    EXPECT_FALSE(form.FreezeButton->isChecked());
    EXPECT_FALSE(form.Chart->Frozen());
    EXPECT_EQ(form.FreezeButton->text(), "Pausa");
    EXPECT_FALSE(form.FreezeButton->toolTip().contains("en pausa"));
}

TEST_F(LiveValuesAgainstPanel, TheViewChosenIsRememberedForTheNextRun) {
    test::TempDir dir;
    const QString file = QString::fromStdString(dir.path() + "/hb27.conf");
    {
        // The first window lives only in this block, so it is closed and destroyed before the file
        // is read below.
        LiveValuesWindow first(link, messages, file);
        first.show();
        // The entry is looked up by its data, so the test does not depend on the order of the list
        // or on its language.
        first.SpanList->setCurrentIndex(
            first.SpanList->findData(static_cast<int>(TrendChart::Span::Hour)));
        first.AxesBox->setChecked(true);
        first.IntervalBox->setValue(0.5);
        first.ExtraRegisters->setText("7530");
        emit first.ExtraRegisters->editingFinished();
        first.close();
    }
    // The span is stored as a word and not as the enum's number, so reordering the enum would not
    // change what a saved file means.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("live/span").toString(), "hour");
    LiveValuesWindow second(link, messages, file);
    // The constructor leaves the default span; the saved view is put back when the window is
    // shown.
    EXPECT_EQ(second.Chart->span(), TrendChart::Span::TenMinutes);
    second.show();
    EXPECT_EQ(second.SpanList->currentData().toInt(), static_cast<int>(TrendChart::Span::Hour));
    EXPECT_EQ(second.Chart->span(), TrendChart::Span::Hour);
    EXPECT_TRUE(second.AxesBox->isChecked());
    EXPECT_EQ(second.Chart->axes(), TrendChart::Axes::PerCurve);
    // Putting the interval back does not write over the extra registers before they are read.
    EXPECT_EQ(second.IntervalBox->value(), 0.5);
    EXPECT_EQ(second.ExtraRegisters->text(), "7530");
    second.close();
}

// Two polls at 0.2 s fill next to nothing of a ten-minute axis, yet it must carry its labels.
TEST_F(LiveValuesAgainstPanel, TheTimeAxisIsLabelledAtTheSpanTheWindowOpensWith) {
    Open();
    ASSERT_EQ(form.Chart->span(), TrendChart::Span::TenMinutes);
    ASSERT_TRUE(WaitForPolls(2));
    // Drawn here, so that the labels and DrawnTo below belong to the same drawing and not to one
    // of an earlier poll.
    form.Chart->Redraw(form.poller().history());
    const QStringList labels = test::TimeLabels(*form.Chart);
    ASSERT_GE(labels.size(), 3) << labels.join(' ').toStdString();
    EXPECT_EQ(labels.back(),
              QDateTime::fromMSecsSinceEpoch(form.Chart->DrawnTo()).toString("HH:mm:ss"));
}

TEST_F(LiveValuesAgainstPanel, ThePictureSaysWhichPanelAndWhen) {
    Open();
    ASSERT_TRUE(WaitForPolls(3));
    form.Chart->Redraw(form.poller().history());
    QTest::mouseClick(form.FreezeButton, Qt::LeftButton);  // the span drawn stays
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.png");
    QString offered;
    form.chooseSaveFile = [&](QWidget*, const QString&, const QString& name, const QString&) {
        offered = name;
        return path;
    };
    QTest::mouseClick(form.PngButton, Qt::LeftButton);
    EXPECT_TRUE(offered.startsWith("hb27-grafico-")) << offered.toStdString();
    EXPECT_TRUE(messages.shown.empty());
    QImage picture;
    ASSERT_TRUE(picture.load(path));

    // Read while the chart is held, so these are the ends of the span that went into the picture.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(form.Chart->DrawnFrom());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(form.Chart->DrawnTo());
    // Port, speed and frame format come from the fixture's settings. The texts go into one arg
    // call, which replaces the markers in a single pass, so a % in a path would not be taken for
    // one.
    const QString expected =
        QStringLiteral("HB27 · Valores en vivo · COM 1 (%1) · 9600 8n2 · dirección 1 · %2 %3 – %4")
            .arg(QString::fromStdString(sim.path()), DateToStr(from.date()),
                 from.toString("HH:mm:ss"), to.toString("HH:mm:ss"));
    // The title is also stored as text inside the PNG, where it can be read without looking at the
    // pixels.
    EXPECT_EQ(picture.text("Title"), expected);
    EXPECT_EQ(form.PictureTitle(), expected);
    // The title is written above the chart, which shows its time labels.
    EXPECT_FALSE(test::TimeLabels(*form.Chart).isEmpty());
    const QImage chart = form.Chart->grab().toImage();
    ASSERT_EQ(picture.width(), chart.width());
    // The picture is as wide as the chart and taller by the title band, so the difference in
    // height is where the chart begins.
    const int header = picture.height() - chart.height();
    ASSERT_GT(header, 10);
    // QImage's == also compares the pixel format, and a loaded PNG may have another than the grab,
    // hence the conversion.
    EXPECT_EQ(
        picture.copy(0, header, chart.width(), chart.height()).convertToFormat(chart.format()),
        chart);
    // Counts the dark pixels of the title band, which would be near none if the band were left
    // blank.
    int dark = 0;
    for (int y = 0; y < header; ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

TEST_F(LiveValuesAgainstPanel, TheExportedFilesAreNamedInTheLanguageOfTheRun) {
    const struct {
        Language language;
        const char* name;
        const char* picture;
        const char* pause;
        const char* resume;
    } cases[] = {{Language::Spanish, "hb27-valores-", "hb27-grafico-", "Pausa", "Reanudar"},
                 {Language::English, "hb27-values-", "hb27-chart-", "Pause", "Resume"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result means the language was installed. The window is built after that, so its
        // texts are in this language.
        ASSERT_TRUE(InstallLanguage(*QCoreApplication::instance(), c.language).isEmpty());
        LiveValuesWindow live(link, messages);
        QString offered;
        live.chooseSaveFile = [&](QWidget*, const QString&, const QString& name, const QString&) {
            offered = name;
            // An empty path is what a cancelled dialog gives: the name offered is recorded and no
            // file is written.
            return QString();
        };
        QTest::mouseClick(live.CsvButton, Qt::LeftButton);
        EXPECT_TRUE(offered.startsWith(c.name)) << offered.toStdString();
        EXPECT_TRUE(offered.endsWith(".csv")) << offered.toStdString();
        QTest::mouseClick(live.PngButton, Qt::LeftButton);
        EXPECT_TRUE(offered.startsWith(c.picture)) << offered.toStdString();
        EXPECT_TRUE(offered.endsWith(".png")) << offered.toStdString();
        EXPECT_EQ(live.FreezeButton->text(), c.pause);
        QTest::mouseClick(live.FreezeButton, Qt::LeftButton);
        EXPECT_EQ(live.FreezeButton->text(), c.resume);
    }
    // The language holds for the whole process, and the other tests expect Spanish texts.
    InstallLanguage(*QCoreApplication::instance(), Language::Spanish);
}

TEST_F(LiveValuesAgainstPanel, APortThatIsGoneStopsPollingWithTheReasonUntilItIsBack) {
    Open();
    ASSERT_TRUE(WaitForPolls(1));
    {
        // Holding the line keeps a poll from running while the port is closed and its path
        // changed. The port must be closed, since the new path counts only when it is opened
        // again.
        LineHold hold(link.owner, "test");
        ClosePort(link);
        setenv("HB27_COM1", test::Com1LeadsNowhere::kPath, 1);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.poller().state() == LivePoller::State::NoPort; }, 5000));
    EXPECT_FALSE(form.poller().Reason().isEmpty());
    const int polls = form.poller().Polls();
    // Nothing is clicked from here on: the poller has to find the port by itself.
    setenv("HB27_COM1", sim.path().c_str(), 1);
    ASSERT_TRUE(WaitForPolls(polls + 1));
    EXPECT_EQ(form.poller().state(), LivePoller::State::Polling);
}

TEST(LiveValuesFromTheMainWindow, OpensWithItsShortcutAndTheStatusLineSaysPollingRuns) {
    test::SimulatedPanel sim;
    Link link;
    test::RecordingMessages messages;
    {
        // The block destroys the main window before the port is closed.
        MainWindow form1(link, messages);
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        form1.show();
        // The window must be up before it is sent its shortcut.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
        EXPECT_EQ(form1.liveButton->text(), "Valores en vivo");
        QTest::keyClick(&form1, Qt::Key_L, Qt::ControlModifier);
        LiveValuesWindow* live = form1.LiveValues();
        ASSERT_TRUE(live->isVisible());
        // Without a parent it is a window of its own beside the main one, which still has to close
        // it and stop its polling, as checked below.
        EXPECT_EQ(live->parent(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return live->poller().Polls() >= 1; }, 10000));
        // The interval was not touched here, so this is the default of 1 s.
        EXPECT_TRUE(form1.StatusLine->text().contains("valores en vivo cada 1 s"))
            << form1.StatusLine->text().toStdString();
        form1.close();
        EXPECT_FALSE(live->isVisible());
        EXPECT_FALSE(live->poller().Running());
    }
    ClosePort(link);
}

}  // namespace
}  // namespace hb27
