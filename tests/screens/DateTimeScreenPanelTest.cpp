// The date and time screen against the simulated panel: the frames on the wire, what the screen
// shows after a read, each kind of failure, and the synchronisation at the full minute.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTimeEdit>
#include <QTimer>

#include "screens/DateTimeScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

using sim::Bytes;
using sim::Fault;
using test::Body;
using test::kCommunicationError;
using test::ShownMessage;
using test::StandardReport;

// Three places hold a date and time here: the controls, the cells in link.image and the registers
// of the simulated panel. "Enviar" carries it from the controls to the panel, "Leer" from the
// panel through the cells to the controls. The tests give these places different values to see how
// far a transfer got.
class DateTimeAgainstPanel : public test::ScreenAgainstPanel<DateTimeScreen> {
protected:
    void SetUp() override {
        // The lambda reads the member at each call, so a test moves the screen's clock by
        // assigning now. It is installed before the base set-up runs, so whatever that does with
        // the form already meets the test's time.
        form.SetClock([this] { return now; });
        ScreenAgainstPanel::SetUp();
    }

    QCalendarWidget* Calendar() { return form.findChild<QCalendarWidget*>("MonthCalendar1"); }
    QTimeEdit* Picker() { return form.findChild<QTimeEdit*>("DateTimePicker1"); }
    QTimer* Timer() { return form.findChild<QTimer*>("Timer1"); }
    // Sets the panel's registers, not the cells, so the values reach the screen through a read.
    // Month and day are packed as month * 100 + day, and the time likewise: 503 is 3 May, 905 is
    // 9:05.
    void SetPanelClock(std::uint32_t year, std::uint32_t monthDay, std::uint32_t hourMinute) {
        sim.panel.SetRegister(4022, year);
        sim.panel.SetRegister(4023, monthDay);
        sim.panel.SetRegister(4024, hourMinute);
    }

    QDateTime now{QDate(2025, 6, 15), QTime(12, 34, 56)};
};

TEST_F(DateTimeAgainstPanel, EnviarWritesYearMonthDayAndHourMinute) {
    link.waiter = &realWaiter;
    Calendar()->setSelectedDate(QDate(2010, 12, 31));
    Picker()->setTime(QTime(23, 59, 41));
    Click("SpeedButton1");

    EXPECT_TRUE(messages.shown.empty());
    // The registers travel high byte first: 2010 is 07DA, 1231 is 04CF and 2359 is 0937. The 41
    // seconds have no place in the frame.
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    // Function 16 from 4022 (0FB6), three registers, six bytes: 2010, 1231, 2359.
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x10, 0x0F, 0xB6, 0x00, 0x03, 0x06, 0x07,
                                                 0xDA, 0x04, 0xCF, 0x09, 0x37}));
    EXPECT_EQ(sim.panel.Register(4022), 2010u);
    EXPECT_EQ(sim.panel.Register(4023), 1231u);
    EXPECT_EQ(sim.panel.Register(4024), 2359u);
    EXPECT_TRUE(link.portOpen());  // stays open for the next transaction
}

TEST_F(DateTimeAgainstPanel, EnviarOfFivePastMidnightThenLeerShowsItWithoutSeconds) {
    Calendar()->setSelectedDate(QDate(2024, 2, 29));
    Picker()->setTime(QTime(0, 5, 33));
    Click("SpeedButton1");
    // 0 * 100 + 5 leaves a plain 5, so the way back must read a one-digit value as minutes past
    // midnight.
    EXPECT_EQ(sim.panel.Register(4024), 5u);

    // Both controls are moved away, so the values checked below can come from the read alone.
    Picker()->setTime(QTime(17, 0));
    Calendar()->setSelectedDate(QDate(2000, 1, 1));
    Click("SpeedButton2");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Picker()->time(), QTime(0, 5, 0));
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2024, 2, 29));
}

TEST_F(DateTimeAgainstPanel, LeerShowsThePanelsDateAndTime) {
    link.waiter = &realWaiter;
    SetPanelClock(2010, 503, 905);
    Click("SpeedButton2");

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(StandardReport().shown.empty());
    const auto exchanges = Exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(Body(exchanges[0].request), Bytes({0x01, 0x03, 0x0F, 0xB6, 0x00, 0x03}));
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2010, 5, 3));
    EXPECT_EQ(Picker()->time(), QTime(9, 5, 0));
    // The cells keep the packed values as received; splitting them is done for the controls.
    EXPECT_EQ(link.image[4022], 2010u);
    EXPECT_EQ(link.image[4023], 503u);
    EXPECT_EQ(link.image[4024], 905u);
}

TEST_F(DateTimeAgainstPanel, TwoDigitYearLiesInTheWindowAroundTheCurrentYear) {
    // The window of a hundred years begins 50 years before the current one. In 1961 it runs from
    // 1911 to 2010, so 10 means 2010; in 1960 it ends at 2009 and 10 means 1910. In the same way
    // 2060 still gives 2010 and 2061 gives 2110. The cases sit on both sides of these two edges.
    const struct {
        int currentYear;
        int shownYear;
    } cases[] = {{2025, 2010}, {1961, 2010}, {2060, 2010}, {2061, 2110}, {1960, 1910}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentYear);
        now = QDateTime(QDate(c.currentYear, 3, 1), QTime(8, 0));
        SetPanelClock(10, 503, 905);
        Click("SpeedButton2");
        EXPECT_EQ(Calendar()->selectedDate(), QDate(c.shownYear, 5, 3));
    }
    EXPECT_TRUE(StandardReport().shown.empty());
}

TEST_F(DateTimeAgainstPanel, ValueThatIsNoDateOrTimeReachesTheStandardReport) {
    // 1300 is month 13, 0 is month 0, 230 is 30 February and the year 10000 has five digits. 2400
    // fails on the hour and 1260 on minute 60. Since the time is converted first, a bad date
    // leaves the new time in the picker, while a bad time leaves both controls alone.
    const struct {
        std::uint32_t year, monthDay, hourMinute;
        bool timeTaken;  // the time converts before the date fails
    } cases[] = {
        {2010, 1300, 905, true}, {2010, 0, 905, true},     {2010, 230, 905, true},
        {10000, 503, 905, true}, {2010, 503, 2400, false}, {2010, 503, 1260, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.monthDay << " " << c.hourMinute);
        StandardReport().shown.clear();
        // Neither value can come from the registers of a case, so a control that still shows it
        // was not touched.
        Calendar()->setSelectedDate(QDate(2001, 2, 3));
        Picker()->setTime(QTime(4, 5, 6));
        SetPanelClock(c.year, c.monthDay, c.hourMinute);

        Click("SpeedButton2");

        ASSERT_EQ(StandardReport().shown.size(), 1u);
        EXPECT_EQ(StandardReport().shown[0].caption, "HB27");
        EXPECT_EQ(StandardReport().shown[0].icon, MessageIcon::Error);
        EXPECT_FALSE(StandardReport().shown[0].text.isEmpty());
        // The exchange with the panel succeeded, so there is no communication error; the failed
        // conversion is reported the other way.
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(Picker()->time(), c.timeTaken ? QTime(9, 5, 0) : QTime(4, 5, 6));
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2001, 2, 3));
        // The read itself was good: the cells hold what the panel sent.
        EXPECT_EQ(link.image[4023], c.monthDay);
    }
}

TEST_F(DateTimeAgainstPanel, LeerWithoutAGoodReplyReportsAndLeavesTheControls) {
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        ClosePort(link);  // a fresh open: a late byte of the previous case plays no part
        messages.shown.clear();
        SetPanelClock(2010, 503, 905);
        Calendar()->setSelectedDate(QDate(2001, 2, 3));
        Picker()->setTime(QTime(4, 5, 6));
        // The fault must be in place before the click, as it spoils the reply to the request that
        // the click sends.
        sim.panel.InjectFault(c.fault);

        Click("SpeedButton2");

        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2001, 2, 3));
        EXPECT_EQ(Picker()->time(), QTime(4, 5, 6));
        // No good read has happened in this test, so the year cell must still be at its starting
        // 0.
        EXPECT_EQ(link.image[4022], 0u);
    }
}

TEST_F(DateTimeAgainstPanel, RejectedReplyIsReportedAndShowsNothing) {
    for (const auto& c : test::kRejectedReplies) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        ClosePort(link);
        // Cells from an earlier read; the panel now holds something else.
        link.image[4022] = 2011;
        // Cells, controls and panel hold three different dates, here 2 January 2011, 10:03 in the
        // cells. Whichever value appears afterwards tells where it came from.
        link.image[4023] = 102;
        link.image[4024] = 1003;
        Calendar()->setSelectedDate(QDate(2001, 2, 3));
        Picker()->setTime(QTime(4, 5, 6));
        SetPanelClock(2010, 503, 905);
        sim.panel.InjectFault(c.fault);

        Click("SpeedButton2");

        // As for a missing reply: the message, and neither cells nor controls change (nothing
        // reaches the standard report, as the cells are not shown).
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        EXPECT_TRUE(StandardReport().shown.empty());
        EXPECT_EQ(link.image[4022], 2011u);
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2001, 2, 3));
        EXPECT_EQ(Picker()->time(), QTime(4, 5, 6));
    }
}

TEST_F(DateTimeAgainstPanel, EnviarReportsEveryReplyThatIsNotTheGoodAnswer) {
    // Unlike the read tests, the port is not closed between the cases. Bytes left over from one
    // bad reply would be taken for the start of the next, so the write itself has to clear them.
    for (const auto& c : test::AllBadReplies()) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        sim.panel.InjectFault(c.fault);

        Click("SpeedButton1");

        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
        // Whatever came was drained: the next write finds an empty queue.
        EXPECT_EQ(PendingBytes(link), 0);
    }
}

TEST_F(DateTimeAgainstPanel, SincronizarArmsTheTimerForTheNextFullMinuteAndSendsNothing) {
    // The interval is (60 - second) * 1000 and leaves the milliseconds out: 17.400 s gives 43000.
    // At second 0 a whole minute is waited. From 59.999 s the timer still runs 1000 ms, so the
    // write can fall up to 999 ms after the full minute.
    const struct {
        QTime time;
        int interval;
    } cases[] = {
        {QTime(12, 34, 0, 0), 60000},    {QTime(12, 34, 0, 999), 60000},
        {QTime(12, 34, 59, 0), 1000},    {QTime(12, 34, 59, 999), 1000},
        {QTime(12, 34, 17, 400), 43000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString("hh:mm:ss.zzz").toStdString());
        // Stopped first, so that an active timer afterwards is due to this click and not to the
        // previous case.
        Timer()->stop();
        now = QDateTime(QDate(2025, 6, 15), c.time);
        Click("SpeedButton3");
        EXPECT_TRUE(Timer()->isActive());
        EXPECT_EQ(Timer()->interval(), c.interval);
    }
    // Stops the last arming so that no write can follow. The port is open nevertheless, because
    // the button opens it when pressed and not at the full minute.
    Timer()->stop();
    EXPECT_TRUE(link.portOpen());
    EXPECT_TRUE(Exchanges().empty());
}

TEST_F(DateTimeAgainstPanel, PressingAgainReArmsForOneWriteAtTheLastPressesMinute) {
    now = QDateTime(QDate(2025, 6, 15), QTime(12, 34, 30));
    Click("SpeedButton3");
    EXPECT_EQ(Timer()->interval(), 30000);
    // Half a second before the minute the interval is still a full 1000 ms. It must replace the
    // 30000 of the first press, not run beside it.
    now = QDateTime(QDate(2025, 6, 15), QTime(12, 34, 59, 500));
    Click("SpeedButton3");
    EXPECT_EQ(Timer()->interval(), 1000);

    // qWaitFor keeps the event loop running, without which the timer could not fire. The timer
    // counts real time although now stands still, so 5 seconds are ample for an interval of one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Exchanges().empty(); }, 5000));
    EXPECT_FALSE(Timer()->isActive());  // the earlier arming is gone with the write
    EXPECT_EQ(Exchanges().size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DateTimeAgainstPanel, TimerWritesWhatTheControlsShowWhileTheScreenIsHidden) {
    // Second 59 gives the shortest interval, 1000 ms, and keeps the wait short.
    now = QDateTime(QDate(2025, 6, 15), QTime(12, 34, 59));
    Click("SpeedButton3");
    // The operator sets what the panel shall take at the full minute, then closes the screen.
    Calendar()->setSelectedDate(QDate(2031, 7, 8));
    Picker()->setTime(QTime(6, 7, 58));
    // Closing hides the form but does not destroy it, so its child timer goes on running.
    form.close();
    ASSERT_FALSE(form.isVisible());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !Exchanges().empty(); }, 5000));
    EXPECT_TRUE(messages.shown.empty());
    // 2031 is 07EF, 708 is 02C4 and 607 is 025F. These are the values set after the press, so the
    // controls are read when the timer fires; the clock's own 15 June does not appear.
    EXPECT_EQ(Body(Exchanges()[0].request), Bytes({0x01, 0x10, 0x0F, 0xB6, 0x00, 0x03, 0x06, 0x07,
                                                   0xEF, 0x02, 0xC4, 0x02, 0x5F}));
    EXPECT_EQ(sim.panel.Register(4022), 2031u);
    EXPECT_EQ(sim.panel.Register(4023), 708u);
    EXPECT_EQ(sim.panel.Register(4024), 607u);
}

TEST_F(DateTimeAgainstPanel, TimerReportsWhenThePortWasClosedSinceSincronizar) {
    now = QDateTime(QDate(2025, 6, 15), QTime(12, 34, 59));
    Click("SpeedButton3");
    ASSERT_TRUE(Timer()->isActive());
    ClosePort(link);  // as another screen may do before the minute is full

    // Waits for the message and not for an exchange, since none will come: the timer's write does
    // not open the port again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 5000));
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kCommunicationError});
    EXPECT_TRUE(Exchanges().empty());
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(link.image[4022], 2025u);  // the controls were stored all the same
}

}  // namespace
}  // namespace hb27
