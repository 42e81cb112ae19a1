// The date and time screen without a panel: the register codings, the conversions a read relies
// on, the synchronisation interval, and a port that cannot be opened.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTimeEdit>
#include <QTimer>
#include <cstdlib>

#include "screens/DateTimeScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {

TEST(PanelTime, HourTimesHundredPlusMinute) {
    const struct {
        std::uint32_t cell;
        QTime time;  // invalid: the conversion fails
    } cases[] = {
        {905, QTime(9, 5)},   {5, QTime(0, 5)}, {0, QTime(0, 0)}, {2359, QTime(23, 59)},
        {1200, QTime(12, 0)}, {2400, QTime()},  {1260, QTime()},  {2360, QTime()},
        {99, QTime()},        {65535, QTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        if (c.time.isValid()) {
            EXPECT_EQ(PanelTime(c.cell), c.time);
        } else {
            EXPECT_THROW(PanelTime(c.cell), ConvertError);
        }
    }
}

TEST(PanelDate, YearAndMonthTimesHundredPlusDayWithTwoDigitYearWindow) {
    const struct {
        std::uint32_t year, monthDay;
        int currentYear;
        QDate date;  // invalid: the conversion fails
    } cases[] = {
        {2010, 503, 2025, QDate(2010, 5, 3)},
        {2010, 1231, 2025, QDate(2010, 12, 31)},
        {2010, 503, 1900, QDate(2010, 5, 3)},  // four digits: taken as they are
        {100, 101, 2025, QDate(100, 1, 1)},
        {9999, 1231, 2025, QDate(9999, 12, 31)},
        // One or two digits: the 100 years beginning 50 years before the current year.
        {10, 503, 2025, QDate(2010, 5, 3)},
        {10, 503, 1961, QDate(2010, 5, 3)},
        {10, 503, 2060, QDate(2010, 5, 3)},
        {10, 503, 1960, QDate(1910, 5, 3)},
        {10, 503, 2061, QDate(2110, 5, 3)},
        {0, 101, 2025, QDate(2000, 1, 1)},
        {74, 101, 2025, QDate(2074, 1, 1)},
        {75, 101, 2025, QDate(1975, 1, 1)},
        {99, 101, 2025, QDate(1999, 1, 1)},
        {12, 229, 2025, QDate(2012, 2, 29)},
        // Dates that do not exist.
        {2010, 1300, 2025, QDate()},
        {2010, 0, 2025, QDate()},
        {2010, 100, 2025, QDate()},  // day 0
        {2010, 229, 2025, QDate()},  // no 29 February in 2010
        {2010, 431, 2025, QDate()},
        {2010, 132, 2025, QDate()},
        {10000, 101, 2025, QDate()},  // beyond 9999
        {65535, 65535, 2025, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.monthDay << " in " << c.currentYear);
        if (c.date.isValid()) {
            EXPECT_EQ(PanelDate(c.year, c.monthDay, c.currentYear), c.date);
        } else {
            EXPECT_THROW(PanelDate(c.year, c.monthDay, c.currentYear), ConvertError);
        }
    }
}

TEST(MillisecondsToFullMinute, WholeSecondsToTheNextMinute) {
    EXPECT_EQ(MillisecondsToFullMinute(QTime(12, 0, 0, 0)), 60000);
    EXPECT_EQ(MillisecondsToFullMinute(QTime(12, 0, 0, 999)), 60000);
    EXPECT_EQ(MillisecondsToFullMinute(QTime(12, 0, 30, 500)), 30000);
    EXPECT_EQ(MillisecondsToFullMinute(QTime(23, 59, 59, 0)), 1000);
    EXPECT_EQ(MillisecondsToFullMinute(QTime(23, 59, 59, 999)), 1000);
}

class DateTimeWindow : public test::ScreenTest<DateTimeScreen> {
protected:
    void SetUp() override {
        form.SetClock([this] { return now; });
    }

    test::Com1LeadsNowhere nowhere;

    QCalendarWidget* Calendar() { return form.findChild<QCalendarWidget*>("MonthCalendar1"); }
    QTimeEdit* Picker() { return form.findChild<QTimeEdit*>("DateTimePicker1"); }
    QTimer* Timer() { return form.findChild<QTimer*>("Timer1"); }

    QDateTime now{QDate(2025, 6, 15), QTime(12, 34, 56, 789)};
};

TEST_F(DateTimeWindow, WindowHoldsCalendarPickerAndThreeButtons) {
    EXPECT_EQ(form.objectName(), "Form5");
    EXPECT_EQ(form.windowTitle(), "Fecha / Hora");
    ASSERT_NE(Calendar(), nullptr);
    ASSERT_NE(Picker(), nullptr);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_EQ(form.findChild<QPushButton*>("SpeedButton1")->text(), "Enviar");
    EXPECT_EQ(form.findChild<QPushButton*>("SpeedButton2")->text(), "Leer");
    EXPECT_EQ(form.findChild<QPushButton*>("SpeedButton3")->text(), "Sincronizar");
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_TRUE(Timer()->isSingleShot());
    EXPECT_EQ(Timer()->timerType(), Qt::PreciseTimer);
    form.show();
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
}

TEST_F(DateTimeWindow, EveryShowingStartsFromTheClock) {
    form.show();
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2025, 6, 15));
    EXPECT_EQ(Picker()->time(), QTime(12, 34, 56, 789));

    Calendar()->setSelectedDate(QDate(2001, 2, 3));
    Picker()->setTime(QTime(4, 5, 6));
    form.close();
    now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    form.show();
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2026, 1, 2));
    EXPECT_EQ(Picker()->time(), QTime(3, 4, 5));
    form.close();
}

TEST_F(DateTimeWindow, EnviarStoresTheCodedCellsEvenWhenThePortCannotBeOpened) {
    const struct {
        QDate date;
        QTime time;
        std::uint32_t year, monthDay, hourMinute;
    } cases[] = {
        {QDate(2010, 12, 31), QTime(23, 59, 41), 2010, 1231, 2359},
        {QDate(2026, 5, 3), QTime(0, 5, 59, 999), 2026, 503, 5},
        {QDate(1999, 1, 1), QTime(12, 0), 1999, 101, 1200},
        {QDate(2000, 2, 29), QTime(0, 0), 2000, 229, 0},
    };
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        Calendar()->setSelectedDate(c.date);
        Picker()->setTime(c.time);
        Click("SpeedButton1");
        EXPECT_EQ(link.image[4022], c.year);
        EXPECT_EQ(link.image[4023], c.monthDay);
        EXPECT_EQ(link.image[4024], c.hourMinute);
    }
    // Each press says the port could not be opened, and why.
    EXPECT_EQ(messages.shown,
              std::vector<test::ShownMessage>(std::size(cases), test::PortFailure(link)));
    EXPECT_FALSE(link.portOpen());
    form.close();
}

TEST_F(DateTimeWindow, LeerAndSincronizarReportThePortThatCannotBeOpened) {
    form.show();
    Calendar()->setSelectedDate(QDate(2001, 2, 3));
    Picker()->setTime(QTime(4, 5, 6));
    Click("SpeedButton2");
    Click("SpeedButton3");
    EXPECT_EQ(messages.shown,
              (std::vector<test::ShownMessage>{test::PortFailure(link), test::PortFailure(link)}));
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(Calendar()->selectedDate(), QDate(2001, 2, 3));
    EXPECT_EQ(Picker()->time(), QTime(4, 5, 6));
    EXPECT_EQ(link.image[4022], 0u);
    form.close();
}

}  // namespace
}  // namespace hb27
