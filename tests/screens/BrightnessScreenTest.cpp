// The brightness screen without a panel: its fields, what it stores and shows, closing, and a
// port that cannot be opened.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimeEdit>
#include <QTimer>
#include <cstdlib>

#include "screens/BrightnessScreen.h"
#include "tests/common/ScreenTestSupport.h"
#include "ui/Texts.h"

namespace hb27 {
namespace {

using test::ShownMessage;
using test::StandardReport;

// Expected messages are compared whole: text, caption and icon. They are looked for in
// messages.shown, while a time that cannot be shown goes to StandardReport() instead, so the tests
// check the two places separately.
const ShownMessage kDayError{"Error: Brillo para dia", "Error", MessageIcon::Error};
const ShownMessage kNightError{"Error: Brillo para noche", "Error", MessageIcon::Error};

// The tests work on both sides of the screen: they put text and times into the controls and look
// at link.image, or fill link.image and look at the controls. StandardReport() is no member of the
// fixture, so it is emptied before each test to keep an earlier report out of the checks.
class BrightnessWindow : public test::ScreenTest<BrightnessScreen> {
protected:
    void SetUp() override { StandardReport().shown.clear(); }
    void TearDown() override { ClosePort(link); }

    // findChild gives null for an unknown name and the tests use the result at once, so the name
    // must match an object in the form.
    QTimeEdit* Picker(const char* name) { return form.findChild<QTimeEdit*>(name); }

    // The four brightness cells in register order.
    std::array<std::uint32_t, 4> Cells() const {
        // The order is day brightness, night brightness, day start, night start. Times are held as
        // hour * 100 + minute, so 6:30 is 630 and 21:15 is 2115.
        return {link.image[4025], link.image[4026], link.image[4027], link.image[4028]};
    }
    // Writes the cells past the controls, so a test can tell what the screen itself changed or
    // showed.
    void SetCells(std::array<std::uint32_t, 4> cells) {
        for (int i = 0; i < 4; ++i)
            link.image[4025 + i] = cells[i];
    }
};

TEST_F(BrightnessWindow, WindowHasItsCaptionsHintsAndLabelledFields) {
    EXPECT_EQ(form.objectName(), "Form6");
    EXPECT_EQ(form.windowTitle(), "Brillo");
    // Two labels share one edit as buddy: the caption and the limit hint next to it.
    const struct {
        const char* label;
        const char* text;
        const char* buddy;
    } labels[] = {
        {"Label1", "Inicio del dia", "DateTimePicker1"},
        {"Label3", "Brillo para dia", "Edit1"},
        {"Label5", "(valor máx.)", "Edit1"},
        {"Label2", "Inicio de la noche", "DateTimePicker2"},
        {"Label4", "Brillo para noche", "Edit2"},
        {"Label6", "(valor min)", "Edit2"},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label);
        auto* label = form.findChild<QLabel*>(l.label);
        // The assertion ends the test here when a label is absent; the next lines would use a null
        // pointer.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        ASSERT_NE(label->buddy(), nullptr);
        EXPECT_EQ(label->buddy()->objectName(), l.buddy);
    }
    EXPECT_EQ(Edit("Edit1")->toolTip(),
              QString::fromUtf8("Dla wyświetlaczy PX określa poziom jasności dla dnia. Dla "
                                "wyświetlaczy QM9 oznacza maksymalną jasność."));
    EXPECT_EQ(Edit("Edit2")->toolTip(),
              QString::fromUtf8("Dla wyświetlaczy PX określa poziom jasności dla nocy. Dla "
                                "wyświetlaczy QM9 oznacza minimalną jasność."));
    EXPECT_EQ(Button("SpeedButton1")->text(), "Enviar");
    EXPECT_EQ(Button("SpeedButton2")->text(), "Leer");
}

TEST_F(BrightnessWindow, FirstShowingShowsZeroAndMidnight) {
    // Text that no showing would produce proves that show() fills the field, not that it happened
    // to hold 0 already.
    Edit("Edit1")->setText("left over");
    form.show();
    EXPECT_EQ(Edit("Edit1")->text(), "0");
    EXPECT_EQ(Edit("Edit2")->text(), "0");
    // No cell was set, and a cell of 0 reads as hour 0, minute 0. That is a valid time, so nothing
    // may reach the standard report.
    EXPECT_EQ(Picker("DateTimePicker1")->time(), QTime(0, 0, 0));
    EXPECT_EQ(Picker("DateTimePicker2")->time(), QTime(0, 0, 0));
    EXPECT_TRUE(StandardReport().shown.empty());
}

TEST_F(BrightnessWindow, StoreAcceptsWholeNumbersFromZeroToHundred) {
    // 55 is none of the values the cases store, so a cell that still holds it was not written.
    constexpr std::uint32_t kOld = 55;
    // The times are the same in each case: 6:30:25 must give 630 and 21:15:59 must give 2115, so
    // seconds are cut off and not rounded. Blanks around a number and a plus sign are accepted.
    // With "101" and "-1" together just the day error appears, because the check stops at the
    // first bad field, and the times are stored after both brightness values have passed.
    const struct {
        const char* day;
        const char* night;
        bool stored;
        std::vector<ShownMessage> shown;
        std::array<std::uint32_t, 4> cells;
    } cases[] = {
        {"80", "10", true, {}, {80, 10, 630, 2115}},
        {"0", "100", true, {}, {0, 100, 630, 2115}},
        {"100", "0", true, {}, {100, 0, 630, 2115}},
        {" 7 ", "+9", true, {}, {7, 9, 630, 2115}},
        {"101", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"-1", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"abc", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"12.5", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"0x10", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"99999999999", "10", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        {"101", "-1", false, {kDayError}, {kOld, kOld, kOld, kOld}},
        // The day value is kept although the night value stops the store.
        {"50", "101", false, {kNightError}, {50, kOld, kOld, kOld}},
        {"50", "-1", false, {kNightError}, {50, kOld, kOld, kOld}},
        {"50", "", false, {kNightError}, {50, kOld, kOld, kOld}},
        {"50", "noche", false, {kNightError}, {50, kOld, kOld, kOld}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " / " + c.night);
        // Both the cells and the recorded messages carry over between cases, so they are reset
        // here; otherwise a cell written by the case before would look like a store.
        SetCells({kOld, kOld, kOld, kOld});
        messages.shown.clear();
        Edit("Edit1")->setText(c.day);
        Edit("Edit2")->setText(c.night);
        Picker("DateTimePicker1")->setTime(QTime(6, 30, 25));
        Picker("DateTimePicker2")->setTime(QTime(21, 15, 59));
        // Result, message and cells are checked together, since a failed store may still have
        // changed the day cell.
        EXPECT_EQ(form.StoreBrightness(), c.stored);
        EXPECT_EQ(messages.shown, c.shown);
        EXPECT_EQ(Cells(), c.cells);
    }
}

TEST_F(BrightnessWindow, ShowFillsTheControlsInOrderAndStopsAtATimeThatDoesNotConvert) {
    // A time with seconds that no case expects from a conversion: it marks an untouched picker,
    // and a filled one must also have lost the 3 seconds.
    const QTime before(1, 2, 3);
    // The expected values fix the order of filling: day start, day brightness, night start, night
    // brightness. A cell of 5 is 0:05. 2400 fails on hour 24, 660 on minute 60. A brightness of
    // 65535 is shown as it is, because the limit of 100 applies when storing, not when showing.
    const struct {
        std::array<std::uint32_t, 4> cells;
        bool converts;
        const char* day;
        const char* night;
        QTime dayStart, nightStart;
    } cases[] = {
        {{80, 10, 630, 2115}, true, "80", "10", QTime(6, 30), QTime(21, 15)},
        {{0, 100, 0, 2359}, true, "0", "100", QTime(0, 0), QTime(23, 59)},
        {{65535, 7, 5, 1200}, true, "65535", "7", QTime(0, 5), QTime(12, 0)},
        // Day start unconvertible: nothing changes.
        {{80, 10, 2400, 2115}, false, "old", "old", before, before},
        {{80, 10, 660, 2115}, false, "old", "old", before, before},
        {{80, 10, 65535, 2115}, false, "old", "old", before, before},
        // Night start unconvertible: the day start and the day brightness are already shown.
        {{80, 10, 630, 2460}, false, "80", "old", QTime(6, 30), before},
    };
    for (const auto& c : cases) {
        // Joins both times into one number for the trace: 630 and 2115 give 6302115.
        SCOPED_TRACE(c.cells[2] * 10000 + c.cells[3]);
        SetCells(c.cells);
        Edit("Edit1")->setText("old");
        Edit("Edit2")->setText("old");
        Picker("DateTimePicker1")->setTime(before);
        Picker("DateTimePicker2")->setTime(before);
        if (c.converts) {
            EXPECT_NO_THROW(form.ShowBrightness());
        } else {
            // Called directly, the method lets the error out to its caller. When the form is
            // opened with exec(), the same failure ends up in the standard report, as a later test
            // checks.
            EXPECT_THROW(form.ShowBrightness(), ConvertError);
        }
        EXPECT_EQ(Edit("Edit1")->text(), c.day);
        EXPECT_EQ(Edit("Edit2")->text(), c.night);
        EXPECT_EQ(Picker("DateTimePicker1")->time(), c.dayStart);
        EXPECT_EQ(Picker("DateTimePicker2")->time(), c.nightStart);
    }
}

TEST_F(BrightnessWindow, ClosingStoresTheControlsUnsent) {
    form.show();
    Edit("Edit1")->setText("80");
    Edit("Edit2")->setText("10");
    Picker("DateTimePicker1")->setTime(QTime(6, 30, 25));
    Picker("DateTimePicker2")->setTime(QTime(21, 15, 0));
    // Escape must store just as the form's close does, although it reaches the dialog by another
    // way.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Cells(), (std::array<std::uint32_t, 4>{80, 10, 630, 2115}));
    EXPECT_TRUE(messages.shown.empty());

    // The second showing fills the controls from the cells again. The night picker can be compared
    // exactly because it was set without seconds; the day picker would come back as 6:30:00.
    form.show();
    EXPECT_EQ(Edit("Edit1")->text(), "80");
    EXPECT_EQ(Picker("DateTimePicker2")->time(), QTime(21, 15, 0));
    form.close();
}

TEST_F(BrightnessWindow, ClosingWithAnInvalidFieldWarnsClosesAndNextShowingShowsTheCells) {
    SetCells({40, 5, 700, 2200});
    form.show();
    Edit("Edit1")->setText("abc");
    // The failed store must not keep the form open. The day field is checked first, so none of the
    // four cells has changed by then.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{kDayError});
    EXPECT_EQ(Cells(), (std::array<std::uint32_t, 4>{40, 5, 700, 2200}));

    form.show();
    EXPECT_EQ(Edit("Edit1")->text(), "40");
    form.close();
}

TEST_F(BrightnessWindow, OpensWhenATimeCannotBeShownAndReportsIt) {
    SetCells({80, 10, 2400, 2115});
    bool visible = false;
    QString dayText;
    // Must be queued before exec(), which blocks until the form closes. The callback runs inside
    // that event loop, notes what is on the screen and then ends the loop with reject(); without
    // it the test would hang.
    QTimer::singleShot(0, &form, [&] {
        visible = form.isVisible();
        dayText = Edit("Edit1")->text();
        form.reject();
    });
    form.exec();
    EXPECT_TRUE(visible);
    EXPECT_NE(dayText, "80");  // the show stopped before the day brightness
    ASSERT_EQ(StandardReport().shown.size(), 1u);
    EXPECT_EQ(StandardReport().shown[0].caption, "HB27");
    EXPECT_EQ(StandardReport().shown[0].icon, MessageIcon::Error);
    // 2400 is split into hour 24 and minute 0, and the text shows the minute without a leading
    // zero.
    EXPECT_TRUE(StandardReport().shown[0].text.contains("24:0:00"))
        << StandardReport().shown[0].text.toStdString();
}

TEST_F(BrightnessWindow, ReturnPressesTheFocusedButtonAndItsFocusShows) {
    // The key presses below really click "Leer", so the port is made impossible to open first.
    test::Com1LeadsNowhere nowhere;
    form.show();
    // A widget has the keyboard focus only in the active window; without this the hasFocus() check
    // below could fail.
    QApplication::setActiveWindow(&form);
    QPushButton* send = Button("SpeedButton1");
    QPushButton* read = Button("SpeedButton2");
    int sends = 0, reads = 0;
    QObject::connect(send, &QPushButton::clicked, [&] { ++sends; });
    QObject::connect(read, &QPushButton::clicked, [&] { ++reads; });
    messages.shown.clear();

    read->setFocus();
    ASSERT_TRUE(read->hasFocus());
    const QImage focused = read->grab().toImage();
    QTest::keyClick(read, Qt::Key_Return);
    // The keypad's Enter is a key of its own, so it is tried as well as Return. Two clicks on read
    // and none on send show that the focused button gets the key, not a default button.
    QTest::keyClick(read, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(sends, 0);

    send->setFocus();
    const QImage unfocused = read->grab().toImage();
    EXPECT_NE(focused, unfocused) << "a flat button shows that it has the keyboard";
    Edit("Edit1")->setText("0");
    Edit("Edit2")->setText("0");
    form.hide();
}

TEST_F(BrightnessWindow, AfterAFieldErrorTheKeyboardIsBackInTheField) {
    test::Com1LeadsNowhere nowhere;
    form.show();
    Edit("Edit1")->setText("50");
    Edit("Edit2")->setText("101");
    // Focus starts on the button, so finding it in the night field afterwards is the work of
    // StoreBrightness().
    Button("SpeedButton1")->setFocus();
    form.StoreBrightness();
    ASSERT_EQ(messages.shown.size(), 1u);
    // focusWidget() names the form's focus child even when the window is not active, so this test
    // need not activate it.
    EXPECT_EQ(form.focusWidget(), Edit("Edit2"));
    EXPECT_EQ(Edit("Edit2")->selectedText(), "101");
    Edit("Edit2")->setText("0");
    form.hide();
}

class BrightnessWithoutPort : public BrightnessWindow {
protected:
    // As a member, not a local variable, it stays in force during TearDown() too.
    test::Com1LeadsNowhere nowhere;
};

TEST_F(BrightnessWithoutPort, ButtonsReportThePortWithoutValidating) {
    SetCells({40, 5, 700, 2200});
    form.show();
    // An invalid day value: if a button validated before opening the port, kDayError would show up
    // among the messages.
    Edit("Edit1")->setText("101");
    QTest::mouseClick(Button("SpeedButton1"), Qt::LeftButton);
    QTest::mouseClick(Button("SpeedButton2"), Qt::LeftButton);
    // Each button says the port could not be opened and why; the fields were not validated.
    EXPECT_FALSE(test::PortFailure(link).detail.isEmpty());
    EXPECT_EQ(messages.shown,
              (std::vector<test::ShownMessage>{test::PortFailure(link), test::PortFailure(link)}));
    EXPECT_TRUE(StandardReport().shown.empty());
    EXPECT_EQ(Edit("Edit1")->text(), "101");  // "Leer" did not refill the fields
    EXPECT_EQ(Cells(), (std::array<std::uint32_t, 4>{40, 5, 700, 2200}));
    EXPECT_FALSE(link.portOpen());
    // Closing stores the fields, so a valid value goes back in first; 101 would bring up the day
    // error.
    Edit("Edit1")->setText("40");
    form.close();
}

}  // namespace
}  // namespace hb27
