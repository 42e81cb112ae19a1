// The window through a network port: the device chooser's network entry binds a COM n to a
// ser2net raw port serving the simulated panel, a screen reads through it, the monitor's rows
// and the status line name the transport.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "app/ConnectionDialog.h"
#include "app/DeviceChooser.h"
#include "app/MainWindow.h"
#include "monitor/FrameTableModel.h"
#include "monitor/Monitor.h"
#include "screens/BrightnessScreen.h"
#include "tests/common/FastWaiter.h"
#include "tests/common/RecordingMessages.h"
#include "tests/common/Ser2net.h"
#include "tests/common/SimulatedPanel.h"

namespace hb27 {
namespace {

class NoSerialDevices final : public DeviceSource {
public:
    QList<SerialDevice> Devices() override { return {}; }
};

class NetworkWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::Ser2net::Installed()) GTEST_SKIP() << "ser2net is not installed";
        unsetenv("HB27_COM3");
        panel = std::make_unique<test::SimulatedPanel>(4, sim::PanelComm{1, 1, 2});
        const std::uint32_t brightness[] = {77, 11, 545, 2230};  // day, night, 5:45, 22:30
        for (int i = 0; i < 4; ++i)
            panel->panel.SetRegister(4025 + i, brightness[i]);
        server = std::make_unique<test::Ser2net>(panel->path(), "9600n82");
        link.waiter = &fast;
        link.settings.frameFormatIndex = 1;
        link.settings.baudIndex = 2;
        form.SetPortDirectory(&directory);
    }
    void TearDown() override { ClosePort(link); }

    std::unique_ptr<test::SimulatedPanel> panel;
    std::unique_ptr<test::Ser2net> server;
    QTemporaryDir folder;
    NoSerialDevices source;
    PortBindings bindings{folder.filePath(QStringLiteral("hb27.conf"))};
    PortDirectory directory{source, bindings};
    Link link;
    test::FastWaiter fast;
    test::RecordingMessages messages;
    ConnectionDialog form{link, messages};
};

TEST_F(NetworkWindow, ChosenInTheChooserReadByAScreenAndNamedInTheMonitor) {
    // COM 3 is bound to the server's raw port through the chooser's network entry.
    form.show();
    form.portList->setCurrentIndex(2);
    QTest::mouseClick(form.chooseDeviceButton, Qt::LeftButton);
    DeviceChooser& chooser = *form.Chooser();
    ASSERT_TRUE(chooser.isVisible());
    chooser.networkGroup->setChecked(true);
    chooser.netKindList->setCurrentIndex(0);
    QTest::keyClicks(chooser.hostEdit, QStringLiteral("127.0.0.1"));
    chooser.tcpPortBox->setValue(server->rawPort);
    const std::string name = server->RawName();
    EXPECT_EQ(chooser.pathEdit->text().toStdString(), name);
    QTest::mouseClick(chooser.acceptButton, Qt::LeftButton);
    ASSERT_FALSE(chooser.isVisible());
    EXPECT_EQ(bindings.Bound(2).toStdString(), name);
    QTest::mouseClick(form.closeButton, Qt::LeftButton);  // "Aceptar": COM 3 from now on
    ASSERT_EQ(link.settings.portIndex, 2);

    // The brightness screen's "Leer" goes through the server, the monitor watching.
    MonitorWindow monitor{link, messages};
    monitor.show();
    BrightnessScreen brightness{link, messages};
    brightness.show();
    QTest::mouseClick(brightness.findChild<QPushButton*>(QStringLiteral("SpeedButton2")),
                      Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();
    EXPECT_EQ(brightness.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
              QStringLiteral("77"));
    EXPECT_EQ(brightness.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(),
              QStringLiteral("11"));
    ASSERT_TRUE(link.portOpen());
    EXPECT_EQ(link.port.kind(), PortKind::RawTcp);

    QTest::qWait(100);  // the monitor takes in what it saw
    const QAbstractItemModel* model = monitor.FrameTable->model();
    ASSERT_GE(model->rowCount(), 2);
    for (int row = 0; row < model->rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model->index(row, FrameTableModel::LineColumn).data().toString().toStdString(),
                  name);
    }
    EXPECT_EQ(model->index(0, FrameTableModel::DirectionColumn).data().toString(),
              QStringLiteral("→ petición"));
    EXPECT_EQ(model->index(1, FrameTableModel::DirectionColumn).data().toString(),
              QStringLiteral("← respuesta"));

    // The status line names the port and its kind, and leaves the line to the server.
    const QString status = LinkStateText(link);
    EXPECT_TRUE(status.startsWith(QString::fromStdString("COM 3 " + name) +
                                  QStringLiteral(" (TCP directo) · línea del servidor · "
                                                 "dirección 1 · leído")))
        << status.toStdString();
    monitor.close();
}

}  // namespace
}  // namespace hb27
