// The status screen without a panel: which box shows which bit, how the boxes are ticked and
// enabled, what goes back into the registers, and a port that cannot be opened.

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QShowEvent>

#include <QCheckBox>
#include <QGroupBox>
#include <cstdlib>

#include "screens/StatusScreen.h"
#include "tests/common/ScreenTestSupport.h"

namespace hb27 {
namespace {

// The flags as the panel defines them: box, register, mask, caption.
struct Row {
    // The number in the object name: Box() looks for "CheckBox" followed by it.
    int box;
    // Either 4029 or 4030, and the tests compare against just these two, so a row with another
    // register would expect 0 in both cells.
    int reg;
    // One bit per row. The tests use it both as the cell's whole value and as a filter on a fuller
    // one.
    std::uint16_t mask;
    // UTF-8 with accented letters, so it is compared through QString::fromUtf8.
    const char* caption;
};
// Boxes 1 to 8 run down the high byte of 4029, from 0x8000 to 0x0100. Box 9 is the top bit of
// 4030, and boxes 10 to 19 run from 0x0200 down to 0x0001. Together the masks make 0xFF00 and
// 0x83FF, which is what is stored back when every bit was set.
const Row kRows[] = {
    {1, 4029, 0x8000, "Modo Servicio"},
    {2, 4029, 0x4000, "Error de EEPROM - Se recuperan valores de fábrica"},
    {3, 4029, 0x2000, "Error en parámetros de RTC."},
    {4, 4029, 0x1000, "El horario de verano / invierno ha sido cambiado"},
    {5, 4029, 0x0800, "Fallo en el sensor de luz exterior"},
    {6, 4029, 0x0400, "Fallo de Alimentación"},
    {7, 4029, 0x0200, "Error en la medida linea 1"},
    {8, 4029, 0x0100, "Error en la medida linea 2"},
    {9, 4030, 0x8000, "Hay errores de comunicaciones"},
    {10, 4030, 0x0200, "Error en el dispositivo 10"},
    {11, 4030, 0x0100, "Error en el dispositivo 9"},
    {12, 4030, 0x0080, "Error en el dispositivo 8"},
    {13, 4030, 0x0040, "Error en el dispositivo 7"},
    {14, 4030, 0x0020, "Error en el dispositivo 6"},
    {15, 4030, 0x0010, "Error en el dispositivo 5"},
    {16, 4030, 0x0008, "Error en el dispositivo 4"},
    {17, 4030, 0x0004, "Error en el dispositivo 3"},
    {18, 4030, 0x0002, "Error en el dispositivo 2"},
    {19, 4030, 0x0001, "Error en el dispositivo 1"},
};
// Devices 10 and 6: ticked when set, but never enabled.
bool Locked(int box) {
    // A disabled check box takes no click, so the operator cannot clear these two and their bits
    // go back as they were read.
    return box == 10 || box == 14;
}

// Drives the screen through the register image alone: a test puts values into the two cells, has
// the form show them, and looks at the boxes or at the cells after storing.
class StatusWindow : public test::ScreenTest<StatusScreen> {
protected:
    void TearDown() override { ClosePort(link); }

    // Gives null for a number without a box. The caption test asserts that all 19 exist; the other
    // tests use the pointer directly.
    QCheckBox* Box(int n) {
        return form.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n));
    }
    // As the operator does it: a click on the box's square.
    void Click(int box) {
        // Without a point, mouseClick hits the middle of the widget, which in a wide box can lie
        // beyond the end of the caption, where a check box does not react.
        QTest::mouseClick(Box(box), Qt::LeftButton, {}, QPoint(8, Box(box)->height() / 2));
    }
    // Changes the image only. The boxes follow at the next ShowStatus() or when the program shows
    // the form.
    void SetCells(std::uint32_t panel, std::uint32_t devices) {
        link.image[4029] = panel;
        link.image[4030] = devices;
    }
    // Every box unticked and disabled.
    void ExpectAllClear() {
        for (const Row& r : kRows) {
            SCOPED_TRACE(r.box);
            EXPECT_FALSE(Box(r.box)->isChecked());
            EXPECT_FALSE(Box(r.box)->isEnabled());
        }
    }
};

TEST_F(StatusWindow, BoxesStandInTheirGroupsWithTheirCaptions) {
    EXPECT_EQ(form.objectName(), "Form7");
    EXPECT_EQ(form.windowTitle(), "Status");
    EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox1")->title(), "Status");
    EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox2")->title(),
              "Status de los dispositivos esclavos");
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.box);
        ASSERT_NE(Box(r.box), nullptr);
        EXPECT_EQ(Box(r.box)->text(), QString::fromUtf8(r.caption));
        // Box 9 belongs to the slave group although it stands for no single device, so the split
        // lies between 8 and 9.
        EXPECT_EQ(Box(r.box)->parentWidget()->objectName(), r.box <= 8 ? "GroupBox1" : "GroupBox2");
    }
    // Top to bottom in table order within each group.
    form.show();
    for (int n = 2; n <= 19; ++n) {
        // y() is relative to the parent, so box 9 cannot be compared with box 8, which sits in the
        // other group.
        if (n == 9) continue;
        EXPECT_GT(Box(n)->y(), Box(n - 1)->y()) << n;
    }
    form.close();
    EXPECT_EQ(Button("SpeedButton2")->text(), "Leer");
    EXPECT_EQ(Button("SpeedButton1")->text(), "Cerrar");
}

TEST_F(StatusWindow, FirstShowingHasEveryBoxUntickedAndDisabled) {
    form.show();
    ExpectAllClear();
    form.reject();
}

// For box 10, for example, the cells are 0 and 0x0200: box 10 alone is ticked, it stays disabled
// because it is locked, and storing gives 0 and 0x0200 again.
TEST_F(StatusWindow, EachBitTicksItsOwnBoxAloneAndStoresBackAsItself) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.box);
        SetCells(r.reg == 4029 ? r.mask : 0, r.reg == 4030 ? r.mask : 0);
        form.ShowStatus();
        for (const Row& other : kRows) {
            SCOPED_TRACE(other.box);
            const bool self = other.box == r.box;
            EXPECT_EQ(Box(other.box)->isChecked(), self);
            EXPECT_EQ(Box(other.box)->isEnabled(), self && !Locked(r.box));
        }
        // Overwrites both cells with a pattern no row expects. Otherwise the values set above
        // would still be there and the checks would pass even if StoreStatus() wrote nothing.
        SetCells(0x5555, 0x5555);
        form.StoreStatus();
        EXPECT_EQ(link.image[4029], r.reg == 4029 ? r.mask : 0u);
        EXPECT_EQ(link.image[4030], r.reg == 4030 ? r.mask : 0u);
    }
}

TEST_F(StatusWindow, BitsNoBoxShowsAreIgnoredAndWrittenBackAsZero) {
    // The first case sets only bits without a box, the second sets all bits, and the third mixes
    // them: 0x8001 loses its low bit, while 0x8201 is boxes 9, 10 and 19 and comes back whole.
    const struct {
        std::uint32_t panel, devices;
        std::uint32_t storedPanel, storedDevices;
    } cases[] = {
        {0x00FF, 0x7C00, 0x0000, 0x0000},
        {0xFFFF, 0xFFFF, 0xFF00, 0x83FF},
        {0x8001, 0x8201, 0x8000, 0x8201},
    };
    for (const auto& c : cases) {
        // Both values in one number, the panel's in the upper 16 bits.
        SCOPED_TRACE(c.panel * 0x10000 + c.devices);
        SetCells(c.panel, c.devices);
        form.ShowStatus();
        for (const Row& r : kRows) {
            SCOPED_TRACE(r.box);
            const bool set = (r.reg == 4029 ? c.panel : c.devices) & r.mask;
            EXPECT_EQ(Box(r.box)->isChecked(), set);
            EXPECT_EQ(Box(r.box)->isEnabled(), set && !Locked(r.box));
        }
        form.StoreStatus();
        EXPECT_EQ(link.image[4029], c.storedPanel);
        EXPECT_EQ(link.image[4030], c.storedDevices);
    }
}

TEST_F(StatusWindow, AFlagClearedSinceTheLastShowingIsUntickedAndDisabled) {
    // 0xC000 is boxes 1 and 2. The second showing keeps only 0x4000, so box 2 shows that the flags
    // still set survive the refresh.
    SetCells(0xC000, 0x0004);
    form.ShowStatus();
    SetCells(0x4000, 0x0000);
    form.ShowStatus();
    EXPECT_FALSE(Box(1)->isChecked());
    EXPECT_FALSE(Box(1)->isEnabled());
    EXPECT_TRUE(Box(2)->isChecked());
    EXPECT_FALSE(Box(17)->isChecked());
    EXPECT_FALSE(Box(17)->isEnabled());
}

TEST_F(StatusWindow, ClosingOtherThanWithCerrarDiscardsTheTicks) {
    SetCells(0x8000, 0x0004);
    form.show();
    Click(17);
    EXPECT_FALSE(Box(17)->isChecked());
    form.close();
    // The untick lives in the box only; closing the window does not store it, so the next show()
    // ticks the box from the cell again.
    EXPECT_EQ(link.image[4030], 0x0004u);
    form.show();
    EXPECT_TRUE(Box(17)->isChecked());
    form.close();
}

class StatusWithoutPort : public StatusWindow {
protected:
    // Works by its lifetime alone. As a member of the derived fixture it is still in place when
    // TearDown() closes the port.
    test::Com1LeadsNowhere nowhere;
};

TEST_F(StatusWithoutPort, LeerReportsThePort) {
    SetCells(0x8000, 0x0001);
    form.show();
    QTest::mouseClick(Button("SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(messages.shown,
              (std::vector<test::ShownMessage>{test::PortFailure(link, MessageIcon::Information)}));
    // The failed read leaves the boxes as the image filled them.
    EXPECT_TRUE(Box(1)->isChecked());
    EXPECT_TRUE(form.isVisible());
    form.close();
}

TEST_F(StatusWithoutPort, CerrarReportsThePortAndKeepsTheWindowAndTheImage) {
    SetCells(0x8000, 0x0005);
    // Without this, Cerrar would first ask about flags that were never read, and the default
    // answer, no, would end it before the port is tried.
    link.journal.MarkKnown(4029, 2);  // as after a read
    form.show();
    // Makes the boxes differ from the image: a stored result would be 0x0004, so the 0x0005
    // expected below proves that nothing was kept.
    Click(19);
    QTest::mouseClick(Button("SpeedButton1"), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(Box(19)->isChecked()) << "the boxes stay as the operator left them";
    EXPECT_EQ(link.image[4029], 0x8000u);
    EXPECT_EQ(link.image[4030], 0x0005u) << "nothing was written, so the image is as it was";
    EXPECT_EQ(messages.shown, (std::vector<test::ShownMessage>{test::PortFailure(link)}));
    EXPECT_FALSE(link.portOpen());
    form.close();
}

}  // namespace
}  // namespace hb27

namespace hb27 {
namespace {

// Every screen refills its controls only when the program shows it: a show from the window system
// (restored from minimised, back from another desktop) keeps what the operator did.
TEST_F(StatusWindow, AShowFromTheWindowSystemKeepsTheTicks) {
    SetCells(0x8000, 0x0001);
    form.show();
    Click(19);
    ASSERT_FALSE(Box(19)->isChecked());
    QShowEvent spontaneous;
    // A QShowEvent built by hand counts as sent by the program; this Qt test helper marks it as
    // coming from the window system.
    QSpontaneKeyEvent::setSpontaneous(&spontaneous);
    // event() is protected in QWidget but public in QObject, hence the cast. The call is virtual
    // and still reaches the form's own handler.
    static_cast<QObject*>(&form)->event(&spontaneous);  // sendEvent would clear the flag
    EXPECT_FALSE(Box(19)->isChecked());
    // show() on a visible window sends no show event, so it has to be hidden first.
    form.hide();
    form.show();  // the program's own showing refills
    EXPECT_TRUE(Box(19)->isChecked());
    form.hide();
}

}  // namespace
}  // namespace hb27
