// The connection settings screen: what it shows, the address checks, and when it reopens the port.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "PtyPair.h"
#include "RecordingMessages.h"
#include "Uart.h"
#include "Zmiana.h"

using namespace hb27;

// Drives the settings form against two pseudo-terminals standing in for COM 1 and COM 2, with no
// real serial hardware. Each test shows the form, types values through Enter, then clicks a button
// or closes the window. The outcome is read from the shared Link, which the form is built on, and
// from the recorded messages. The form must be shown before Enter, so that what is typed replaces
// what showing it displays.
class ConnectionSettings : public ::testing::Test {
protected:
    // Runs after the members are built, so the form already exists when the speed index becomes 2.
    void SetUp() override {
        setenv("HB27_COM1", com1.path.c_str(), 1);
        setenv("HB27_COM2", com2.path.c_str(), 1);
        link.settings.baudIndex = 2;  // as start-up leaves it
    }
    // The port is closed while the pseudo-terminals still exist, and the variables are removed so
    // that later tests in the process don't inherit dead paths.
    void TearDown() override {
        ClosePort(link);
        unsetenv("HB27_COM1");
        unsetenv("HB27_COM2");
    }

    // The first three arguments are list positions, not values: Enter(3, 2, 5, ...) picks COM 4,
    // the third format and 38400. The address is cleared first because keyClicks adds to the text
    // already there.
    void Enter(int port, int format, int baud, const QString& address) {
        form.ComboBox1->setCurrentIndex(port);
        form.ComboBox2->setCurrentIndex(format);
        form.ComboBox3->setCurrentIndex(baud);
        form.Edit1->clear();
        QTest::keyClicks(form.Edit1, address);
    }

    // Declaration order matters: the form takes references to link and messages, so both must be
    // built before it and destroyed after it.
    test::PtyPair com1, com2;
    Link link;
    test::RecordingMessages messages;
    TForm2 form{link, messages};
};

TEST_F(ConnectionSettings, ShowsTheLinkSettingsAndNamesEachPortsDevice) {
    form.show();
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("8n2"));
    // A default LinkSettings has speed index 7 (115200), so 9600 here shows that the form picks up
    // a change made after its construction.
    EXPECT_EQ(form.ComboBox3->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(form.ComboBox1->itemData(0, Qt::ToolTipRole).toString().toStdString(), com1.path);
    // COM 8 is not set by the fixture, so the expectation follows the environment: the variable if
    // present, otherwise ttyS7, one below the COM number.
    EXPECT_EQ(form.ComboBox1->itemData(7, Qt::ToolTipRole).toString(),
              std::getenv("HB27_COM8") ? QString::fromLocal8Bit(std::getenv("HB27_COM8"))
                                       : QStringLiteral("/dev/ttyS7"));
    const QStringList bauds = {"2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
    for (int i = 0; i < bauds.size(); ++i) EXPECT_EQ(form.ComboBox3->itemText(i), bauds[i]);
}

// Numbers outside 1..247 and text that is no number give differently worded messages. 257 would
// become 1 if cut to a byte before the check.
TEST_F(ConnectionSettings, AddressIsCheckedAndARefusalChangesNothing) {
    const struct {
        const char* address;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"247", nullptr},
        {"1", nullptr},
        {"0", "Error en el Dirección"},
        {"248", "Error en el Dirección"},
        {"257", "Error en el Dirección"},
        {"-3", "Error en el Dirección"},
        {"abc", "Error on el Dirección"},
        {"", "Error on el Dirección"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // An accepted case leaves its values in the link, so each pass starts from defaults.
        // Address 9 appears in no case, which makes an unwanted change visible.
        link.settings = LinkSettings{};
        link.settings.slaveAddress = 9;
        messages.shown.clear();
        form.show();
        Enter(3, 2, 5, QString::fromUtf8(c.address));
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());  // closes whatever the outcome
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0], (test::ShownMessage{QString::fromUtf8(c.message),
                                                             QStringLiteral("Error"),
                                                             MessageIcon::Error}));
            EXPECT_EQ(link.settings.slaveAddress, 9);
            EXPECT_EQ(link.settings.portIndex, 0);
            EXPECT_EQ(link.settings.frameFormatIndex, 1);
            EXPECT_EQ(link.settings.baudIndex, 7);
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(link.settings.slaveAddress, std::atoi(c.address));
            EXPECT_EQ(link.settings.portIndex, 3);
            EXPECT_EQ(link.settings.frameFormatIndex, 2);
            EXPECT_EQ(link.settings.baudIndex, 5);
        }
    }
}

TEST_F(ConnectionSettings, AnOpenPortIsReopenedAtOnceAClosedOneIsLeftClosed) {
    ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);
    ASSERT_TRUE(com1.IsSlave(link.port.handle));
    form.show();
    Enter(1, 0, 7, QStringLiteral("5"));
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(link.settings.portOpen);
    EXPECT_TRUE(com2.IsSlave(link.port.handle));
    termios t{};
    // On Linux the master side reports the line settings of its slave, so this reads the speed set
    // on COM 2; index 7 is 115200.
    tcgetattr(com2.master, &t);
    EXPECT_EQ(cfgetospeed(&t), B115200);

    // With the port closed, the same button must store the new choice (port index from 1 back to
    // 0) without opening anything.
    ClosePort(link);
    form.show();
    Enter(0, 1, 2, QStringLiteral("5"));
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(link.settings.portOpen);
    EXPECT_EQ(link.settings.portIndex, 0);
}

TEST_F(ConnectionSettings, ClosingByTheTitleBarAppliesNothing) {
    form.show();
    // Port, speed and address all differ from what the link holds, so none of the checks below can
    // pass by coincidence.
    Enter(4, 3, 0, QStringLiteral("77"));
    form.close();
    EXPECT_EQ(link.settings.slaveAddress, 1);
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionSettings, SendParametersAppliesClosesAndShowsTheChangeScreenModeless) {
    TForm3 change(link, messages);
    form.SetCommChangeScreen(&change);
    form.show();
    Enter(0, 0, 4, QStringLiteral("12"));
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(change.isVisible());
    EXPECT_FALSE(change.isModal());
    EXPECT_EQ(link.settings.slaveAddress, 12);
    // The second screen already shows 12 and 8n1, so the entries were applied before it took its
    // values from the link.
    EXPECT_EQ(change.Edit1->text(), QStringLiteral("12"));
    EXPECT_EQ(change.ComboBox1->currentText(), QStringLiteral("8n1"));
    change.close();
}
