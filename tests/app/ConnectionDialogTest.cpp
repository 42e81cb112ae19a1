// The connection settings screen: what it shows, the address checks, and when it reopens the port.

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>

#include <termios.h>

#include "app/ConnectionDialog.h"
#include "app/DeviceChooser.h"
#include "screens/CommChangeScreen.h"
#include "tests/common/Pty.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/Ser2net.h"

using namespace hb27;

// Drives the connection settings dialog as an operator would, filling its lists and fields and
// clicking its buttons, then checks the Link it changes, the messages it shows and the device the
// port really opened. COM 1 and COM 2 are pseudo-terminals named through HB27_COM1 and HB27_COM2,
// so ports open without hardware. A test shows the form before it enters values, because a showing
// by the program refills the fields from the link. ConnectionDevices builds on this with a list of
// devices and a file of choices, for the tests of the device chooser.
class ConnectionSettings : public ::testing::Test {
protected:
    // The form is a member and so is built before this runs: the variables must be read when a
    // port is looked up, not at construction. Speed index 2 is 9600; a fresh LinkSettings has
    // index 7, which is 115200.
    void SetUp() override {
        setenv("HB27_COM1", com1.slavePath().c_str(), 1);
        setenv("HB27_COM2", com2.slavePath().c_str(), 1);
        link.settings.baudIndex = 2;  // as start-up leaves it
    }
    void TearDown() override {
        // Closed while the pseudo-terminals still exist and before the variables go. It also runs
        // for tests that opened no port.
        ClosePort(link);
        unsetenv("HB27_COM1");
        unsetenv("HB27_COM2");
    }

    // Ports, formats and speeds are chosen by index from zero, so port 1 is COM 2. The address is
    // typed key by key, so it passes through whatever the field does with real keys. Call this
    // after show(), which would overwrite the values.
    void Enter(int port, int format, int baud, const QString& address) {
        form.portList->setCurrentIndex(port);
        form.frameFormatList->setCurrentIndex(format);
        form.speedList->setCurrentIndex(baud);
        form.addressEdit->clear();
        QTest::keyClicks(form.addressEdit, address);
    }

    test::Pty com1, com2;
    Link link;
    test::RecordingMessages messages;
    // Declared last, so it is destroyed first, before the link and the messages it was built with.
    ConnectionDialog form{link, messages};
};

TEST_F(ConnectionSettings, ShowsTheLinkSettingsAndNamesEachPortsDevice) {
    form.show();
    EXPECT_EQ(form.portList->currentText(), QStringLiteral("COM 1"));
    EXPECT_EQ(form.frameFormatList->currentText(), QStringLiteral("8n2"));
    EXPECT_EQ(form.speedList->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(form.addressEdit->text(), QStringLiteral("1"));
    // Each port's tooltip: the device it opens, then which rule says so.
    EXPECT_EQ(form.portList->itemData(0, Qt::ToolTipRole).toString(),
              QString::fromStdString(com1.slavePath()) +
                  QStringLiteral("\nsegún la variable HB27_COM1, que manda sobre lo elegido"));
    // The default is seen only where no variable names a device for COM 8, and the machine running
    // the tests may set one. Item 7 is COM 8, and the default's number counts from zero too:
    // /dev/ttyS7.
    if (!std::getenv("HB27_COM8")) {
        EXPECT_EQ(form.portList->itemData(7, Qt::ToolTipRole).toString(),
                  QStringLiteral("/dev/ttyS7\npuerto por defecto de COM 8"));
    }
    const QStringList bauds = {"2400",  "4800",  "9600",  "14400",
                               "19200", "38400", "57600", "115200"};
    for (int i = 0; i < bauds.size(); ++i)
        EXPECT_EQ(form.speedList->itemText(i), bauds[i]);
}

// The accepted range is 1 to 247. A number outside it and a text that is no number get different
// messages, told apart by "en" and "on". 257 must be judged whole: cut to eight bits it would be 1
// and pass.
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
        // Each case starts from values that differ from those entered: address 9, port 0, format 1
        // and speed 7, against port 3, format 2 and speed 5. A refusal must leave all four, though
        // only the address was wrong.
        link.settings = LinkSettings{};
        link.settings.slaveAddress = 9;
        messages.shown.clear();
        form.show();
        Enter(3, 2, 5, QString::fromUtf8(c.address));
        QTest::mouseClick(form.closeButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());  // closes whatever the outcome
        if (c.message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0],
                      (test::ShownMessage{QString::fromUtf8(c.message), QStringLiteral("Error"),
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

// As every screen: refilled when the program shows it, not when the window system does (restored
// from minimised, back from another desktop), so what the operator typed stays.
TEST_F(ConnectionSettings, AShowFromTheWindowSystemKeepsWhatWasTyped) {
    link.settings.slaveAddress = 5;
    form.show();
    Enter(1, 3, 4, QStringLiteral("77"));
    QShowEvent spontaneous;
    QSpontaneKeyEvent::setSpontaneous(&spontaneous);
    // event() is protected in the widget classes and public in QObject; as it is virtual, the call
    // through QObject still reaches the dialog.
    static_cast<QObject*>(&form)->event(&spontaneous);  // sendEvent would clear the flag
    EXPECT_EQ(form.addressEdit->text(), QStringLiteral("77"));
    EXPECT_EQ(form.portList->currentIndex(), 1);
    form.hide();
    form.show();  // the program's own showing refills
    EXPECT_EQ(form.addressEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(form.portList->currentIndex(), 0);
    form.hide();
}

TEST_F(ConnectionSettings, AnOpenPortIsReopenedAtOnceAClosedOneIsLeftClosed) {
    ASSERT_EQ(OpenPort(link, 0, 1, 2), 1);
    ASSERT_TRUE(com1.IsSlave(link.port.handle));
    form.show();
    Enter(1, 0, 7, QStringLiteral("5"));
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    ASSERT_TRUE(link.portOpen());
    EXPECT_TRUE(com2.IsSlave(link.port.handle));
    // Both ends of a pseudo-terminal share one set of line settings, so the master shows the speed
    // set on the slave. Index 7 of the speed list is 115200.
    termios t{};
    tcgetattr(com2.master(), &t);
    EXPECT_EQ(cfgetospeed(&t), B115200);

    ClosePort(link);
    form.show();
    Enter(0, 1, 2, QStringLiteral("5"));
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    EXPECT_FALSE(link.portOpen());
    EXPECT_EQ(link.settings.portIndex, 0);
}

TEST_F(ConnectionSettings, ClosingByTheTitleBarAppliesNothing) {
    form.show();
    Enter(4, 3, 0, QStringLiteral("77"));
    form.close();
    EXPECT_EQ(link.settings.slaveAddress, 1);
    EXPECT_EQ(link.settings.portIndex, 0);
    EXPECT_EQ(link.settings.baudIndex, 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConnectionSettings, SendParametersAppliesClosesAndShowsTheChangeScreenModeless) {
    CommChangeScreen change(link, messages);
    form.SetCommChangeScreen(&change);
    form.show();
    Enter(0, 0, 4, QStringLiteral("12"));
    // The settings are applied before the other screen is shown, so it already has address 12 and
    // format 0, which is 8n1. The click returns with that screen still visible, so it does not
    // block in a loop of its own.
    QTest::mouseClick(form.sendParametersButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(change.isVisible());
    EXPECT_FALSE(change.isModal());
    EXPECT_EQ(link.settings.slaveAddress, 12);
    EXPECT_EQ(change.addressEdit->text(), QStringLiteral("12"));
    EXPECT_EQ(change.frameFormatList->currentText(), QStringLiteral("8n1"));
    change.close();
}

// The device beside the port list and the chooser, with a list of devices the test decides and
// choices kept in a file of the test's own.
class DeviceListed final : public DeviceSource {
public:
    // Gives the list as it stands at the call, so a test can change a device after the form was
    // built.
    QList<SerialDevice> Devices() override { return devices; }
    QList<SerialDevice> devices;
};

// A by-id name is made from the adapter's identity, so it stays the same whichever /dev/ttyUSB
// number the adapter gets.
const QString kFtdiById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

class ConnectionDevices : public ConnectionSettings {
protected:
    // A variable wins over a choice, so COM 3 and COM 4 must have none for the choices made here
    // to count. Values found are copied before unsetenv() and put back in TearDown(). COM 1 and
    // COM 2 keep the base fixture's variables.
    void SetUp() override {
        ConnectionSettings::SetUp();
        for (const char* name : {"HB27_COM3", "HB27_COM4"}) {
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
            unsetenv(name);
        }
        source.devices = {
            {kFtdiById, "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", true},
            {"/dev/ttyS0", "/dev/ttyS0", "", "", "", false},
        };
        form.SetPortDirectory(&directory);
    }
    void TearDown() override {
        ConnectionSettings::TearDown();
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // setCurrentIndex() signals only a change of index, so picking the port already shown
    // refreshes nothing if the form is visible.
    void Pick(int port) {
        form.show();
        form.portList->setCurrentIndex(port);
    }
    // The click returns with the chooser open. The dialog reuses one chooser: tests hold the
    // reference from the first opening and read it again after the second.
    DeviceChooser& OpenChooser(int port) {
        Pick(port);
        QTest::mouseClick(form.chooseDeviceButton, Qt::LeftButton);
        EXPECT_TRUE(form.Chooser()->isVisible());
        return *form.Chooser();
    }

    std::vector<std::pair<std::string, std::string>> saved;
    QTemporaryDir folder;
    DeviceListed source;
    PortBindings bindings{folder.filePath(QStringLiteral("hb27.conf"))};
    // Members are built in this order: the bindings need the folder's path, and the directory
    // needs the source and the bindings.
    PortDirectory directory{source, bindings};
};

TEST_F(ConnectionDevices, BesideThePortTheDeviceWhyAndWhatStandsInTheWay) {
    const std::string file = folder.filePath(QStringLiteral("plain-file")).toStdString();
    std::ofstream(file) << "x";
    // Bind() counts ports from zero, so 2 is COM 3. The adapter is in the test's list while its
    // path is expected to be absent from the disk: the description comes from the list, the
    // obstacle from the path itself.
    bindings.Bind(2, kFtdiById);
    bindings.Bind(3, QString::fromStdString(file));
    const struct {
        const char* name;
        int port;
        QString tooltip;
        QString lastLines;  // the label's lines after the path
        QString reason;     // empty: none shown
    } cases[] = {
        {"environment", 0,
         QString::fromStdString(com1.slavePath()) +
             "\nsegún la variable HB27_COM1, que manda sobre lo elegido",
         "Según la variable HB27_COM1, que manda sobre lo elegido.", ""},
        {"chosen adapter, unplugged", 2,
         kFtdiById + " — FT232R USB UART, FTDI, A50285BI\nelegido para COM 3",
         "FT232R USB UART, FTDI, A50285BI\nElegido para COM 3.",
         kFtdiById + ": no existe (¿adaptador desconectado?)."},
        {"chosen file", 3, QString::fromStdString(file) + "\nelegido para COM 4",
         "Elegido para COM 4.", QString::fromStdString(file) + ": no es un puerto serie."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pick(c.port);
        EXPECT_EQ(form.deviceLabel->toolTip(), c.tooltip);
        EXPECT_EQ(form.portList->itemData(c.port, Qt::ToolTipRole).toString(), c.tooltip);
        EXPECT_TRUE(form.deviceLabel->text().endsWith(c.lastLines))
            << form.deviceLabel->text().toStdString();
        EXPECT_EQ(form.obstacleLabel->isVisibleTo(&form), !c.reason.isEmpty());
        EXPECT_EQ(form.obstacleLabel->text(), c.reason);
    }
}

TEST_F(ConnectionDevices, WithNothingChosenCom1OpensTheOneAdapter) {
    unsetenv("HB27_COM1");
    // With the variable gone and nothing bound, the rule of the single USB adapter decides; the
    // second listed device does not count as one. The path is moved to a pseudo-terminal so that
    // the open below can succeed without the adapter.
    source.devices.front().path =
        QString::fromStdString(com2.slavePath());  // the adapter, on a pty
    Pick(0);
    EXPECT_TRUE(
        form.deviceLabel->text().endsWith("FT232R USB UART, FTDI, A50285BI\nEl único adaptador USB "
                                          "conectado (nada elegido para COM 1)."));
    EXPECT_FALSE(form.obstacleLabel->isVisibleTo(&form));
    ASSERT_TRUE(EnsurePortOpen(link));
    EXPECT_TRUE(com2.IsSlave(link.port.handle));
}

TEST_F(ConnectionDevices, TheChooserListsTheDevicesAndBindsThePickedOne) {
    DeviceChooser& chooser = OpenChooser(2);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Dispositivo de COM 3"));
    ASSERT_EQ(chooser.deviceList->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = chooser.deviceList->topLevelItem(0);
    EXPECT_EQ(first->text(0), kFtdiById);
    EXPECT_EQ(first->text(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(first->text(2), QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(first->text(3), QStringLiteral("FTDI"));
    EXPECT_EQ(first->text(4), QStringLiteral("A50285BI"));
    EXPECT_EQ(chooser.pathEdit->text(), QStringLiteral("/dev/ttyS2"));  // what COM 3 opens now

    // Choosing a row only copies its path to the field. Accepting binds what the field says, so a
    // typed path works the same way.
    chooser.deviceList->setCurrentItem(chooser.deviceList->topLevelItem(0));
    EXPECT_EQ(chooser.pathEdit->text(), kFtdiById);
    QTest::mouseClick(chooser.acceptButton, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(bindings.Bound(2), kFtdiById);
    EXPECT_TRUE(form.deviceLabel->text().endsWith(QStringLiteral("Elegido para COM 3.")));

    // Any other path, typed; the link opens it from now on.
    OpenChooser(2);
    EXPECT_EQ(chooser.pathEdit->text(), kFtdiById);
    EXPECT_EQ(chooser.deviceList->currentItem(), chooser.deviceList->topLevelItem(0));
    chooser.pathEdit->clear();
    QTest::keyClicks(chooser.pathEdit, QString::fromStdString(com2.slavePath()));
    QTest::keyClick(chooser.pathEdit, Qt::Key_Return);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(bindings.Bound(2).toStdString(), com2.slavePath());
    unsetenv("HB27_COM2");
    ASSERT_EQ(OpenPort(link, 2, 1, 2), 1);
    EXPECT_TRUE(com2.IsSlave(link.port.handle));
}

TEST_F(ConnectionDevices, AChoiceForTheOpenPortMovesItThereAtOnce) {
    // COM 3 is first opened through its choice, on the first pseudo-terminal. Accepting another
    // path for the port in use reopens the link there, without the settings dialog being closed.
    bindings.Bind(2, QString::fromStdString(com1.slavePath()));
    ASSERT_EQ(OpenPort(link, 2, 1, 2), 1);
    ASSERT_TRUE(com1.IsSlave(link.port.handle));
    DeviceChooser& chooser = OpenChooser(2);
    chooser.pathEdit->setText(QString::fromStdString(com2.slavePath()));
    QTest::mouseClick(chooser.acceptButton, Qt::LeftButton);
    ASSERT_TRUE(link.portOpen());
    EXPECT_TRUE(com2.IsSlave(link.port.handle));
}

TEST_F(ConnectionDevices, ARelativePathIsRefusedAndTheDefaultUndoesAChoice) {
    bindings.Bind(3, QStringLiteral("/dev/ttyUSB3"));
    DeviceChooser& chooser = OpenChooser(3);
    chooser.pathEdit->setText(QStringLiteral("ttyUSB0"));
    QTest::mouseClick(chooser.acceptButton, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              (test::ShownMessage{QStringLiteral("La ruta del dispositivo empieza por /, como "
                                                 "/dev/ttyUSB0"),
                                  QStringLiteral("Error"), MessageIcon::Error}));
    EXPECT_TRUE(chooser.isVisible());
    // A refusal leaves the chooser open and the earlier choice bound.
    EXPECT_EQ(bindings.Bound(3), QStringLiteral("/dev/ttyUSB3"));

    // The default button removes the choice, so Bound() is empty and COM 4 goes back to its
    // default port.
    QTest::mouseClick(chooser.defaultButton, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_TRUE(bindings.Bound(3).isEmpty());
    EXPECT_TRUE(form.deviceLabel->text().endsWith(QStringLiteral("Puerto por defecto de COM 4.")));
}

TEST_F(ConnectionDevices, ANetworkPortIsChosenByKindHostAndPortAndRemembered) {
    DeviceChooser& chooser = OpenChooser(2);
    EXPECT_FALSE(chooser.networkGroup->isChecked());
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("Label4"))->buddy(), chooser.hostEdit);
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("Label5"))->buddy(), chooser.tcpPortBox);
    chooser.networkGroup->setChecked(true);
    chooser.netKindList->setCurrentIndex(2);  // Modbus TCP: 502 unless told
    EXPECT_EQ(chooser.tcpPortBox->value(), 502);
    QTest::keyClicks(chooser.hostEdit, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(chooser.pathEdit->text(), QStringLiteral("modbus-tcp://10.0.0.5:502"));
    chooser.netKindList->setCurrentIndex(1);
    chooser.tcpPortBox->setValue(7001);
    EXPECT_EQ(chooser.pathEdit->text(), QStringLiteral("rfc2217://10.0.0.5:7001"));
    QTest::mouseClick(chooser.acceptButton, Qt::LeftButton);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(bindings.Bound(2), QStringLiteral("rfc2217://10.0.0.5:7001"));
    EXPECT_EQ(ResolvePortPath(link, 2), "rfc2217://10.0.0.5:7001");
    EXPECT_EQ(form.deviceLabel->toolTip(),
              QStringLiteral("rfc2217://10.0.0.5:7001 — RFC 2217\nelegido para COM 3"));
    EXPECT_FALSE(form.obstacleLabel->isVisibleTo(&form)) << "nothing is known before a connection";

    // Opened again, the chooser shows the network entry; unchecked, the field is a device's.
    OpenChooser(2);
    EXPECT_TRUE(chooser.networkGroup->isChecked());
    EXPECT_EQ(chooser.netKindList->currentIndex(), 1);
    EXPECT_EQ(chooser.hostEdit->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(chooser.tcpPortBox->value(), 7001);
    // Unchecking empties the field, so a network name is not left there to be taken for a device
    // path.
    chooser.networkGroup->setChecked(false);
    EXPECT_TRUE(chooser.pathEdit->text().isEmpty());
    chooser.reject();
}

TEST_F(ConnectionDevices, ANetworkPortsFailuresAreTheNetworksOwn) {
    // A TCP port nobody listens on: the connection is refused, and so says the screen after an
    // open, and "Probar" at once.
    const QString refused = QStringLiteral("socket://127.0.0.1:%1").arg(test::FreeTcpPort());
    const QString refusedWords =
        refused + QStringLiteral(
                      ": conexión rechazada (¿servidor apagado, puerto TCP equivocado "
                      "u ocupado por otro usuario?).");
    const QString incompleteWords = QStringLiteral(
        "socket://panel-7: nombre de puerto de red incompleto (socket://HOST:PUERTO, "
        "rfc2217://HOST:PUERTO, modbus-tcp://HOST[:PUERTO]).");
    // The order matters: the last case must bind, as the open after the loop uses its choice.
    // Trying connects and binds nothing. Accepting refuses an incomplete name, but binds a
    // well-formed one without a message even though nothing listens there.
    const struct {
        const char* name;
        QString typed;
        QPushButton* DeviceChooser::*button;
        QString shown;
        bool bound;
    } cases[] = {
        {"try a refused port", refused, &DeviceChooser::tryButton, refusedWords, false},
        {"bind an incomplete name", QStringLiteral("socket://panel-7"),
         &DeviceChooser::acceptButton, incompleteWords, false},
        {"bind a refused port", refused, &DeviceChooser::acceptButton, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        DeviceChooser& chooser = OpenChooser(2);
        chooser.pathEdit->clear();
        QTest::keyClicks(chooser.pathEdit, c.typed);
        EXPECT_TRUE(chooser.networkGroup->isChecked());
        QTest::mouseClick(chooser.*(c.button), Qt::LeftButton);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.shown);
        }
        EXPECT_EQ(bindings.Bound(2) == c.typed, c.bound);
        // Trying, and an accept that is refused, leave the chooser open. It is closed so that the
        // next case opens it afresh.
        if (chooser.isVisible()) chooser.reject();
    }
    EXPECT_EQ(OpenPort(link, 2, 1, 2), -1);
    // COM 3 is already picked, and picking it again would signal nothing. Going by way of COM 2
    // makes the dialog show why the open failed.
    Pick(1);
    Pick(2);
    EXPECT_TRUE(form.obstacleLabel->isVisibleTo(&form));
    EXPECT_EQ(form.obstacleLabel->text(), refusedWords);
}

// "Suprimir eco del adaptador": the link drops the adapter's echo once it is ticked and the
// settings applied, the choice is kept for the device the port opens (another device has its
// own), a window of a later run takes it from the settings file, and the window stays fixed-size.
TEST_F(ConnectionSettings, TheEchoChoiceIsAppliedAndRememberedForEachDevice) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hb27.conf"));
    form.SetSettingsFile(file);
    form.show();
    EXPECT_EQ(form.dropEchoBox->text(), QStringLiteral("Suprimir eco del adaptador"));
    EXPECT_FALSE(form.dropEchoBox->isChecked());
    EXPECT_EQ(form.layout()->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    form.dropEchoBox->setChecked(true);
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    EXPECT_TRUE(link.settings.dropEcho);
    const QString device = QString::fromStdString(com1.slavePath());
    // Read through a separate QSettings. The key comes from the device's path and not from the
    // port's number, so the choice belongs to the device.
    EXPECT_TRUE(QSettings(file, QSettings::IniFormat).value(EchoChoices::Key(device)).toBool());

    // COM 2's device has no echo chosen: picking it shows so, and applying it turns dropping off.
    form.show();
    EXPECT_TRUE(form.dropEchoBox->isChecked());
    form.portList->setCurrentIndex(1);
    EXPECT_FALSE(form.dropEchoBox->isChecked());
    form.portList->setCurrentIndex(0);
    EXPECT_TRUE(form.dropEchoBox->isChecked());
    form.portList->setCurrentIndex(1);
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    EXPECT_FALSE(link.settings.dropEcho);

    // A later run on COM 1 takes the device's choice from the file.
    Link later;
    ConnectionDialog again(later, messages);
    EXPECT_FALSE(later.settings.dropEcho);
    again.SetSettingsFile(file);
    // Taken over as soon as the file is given, before any showing. The new link is on port 0,
    // whose device is still the first pseudo-terminal.
    EXPECT_TRUE(later.settings.dropEcho);
    again.show();
    EXPECT_TRUE(again.dropEchoBox->isChecked());
    again.hide();
    form.hide();
}

// The line doctor's fix sets the link's echo dropping; the window remembers it for the device
// and shows it ticked.
TEST_F(ConnectionSettings, TheDoctorsEchoFixIsRememberedAndShown) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hb27.conf"));
    form.SetSettingsFile(file);
    link.settings.dropEcho = true;  // as the fix leaves it
    // The line above changed only the link. This call stores the link's value for the device of
    // its current port, here COM 1, and the next showing ticks the box to match.
    form.RememberDropEcho();
    EXPECT_TRUE(QSettings(file, QSettings::IniFormat)
                    .value(EchoChoices::Key(QString::fromStdString(com1.slavePath())))
                    .toBool());
    form.show();
    EXPECT_TRUE(form.dropEchoBox->isChecked());
    form.hide();
}
