// hb27-screenshots: renders every window of the program to a PNG, for the pictures in docs/.
// Usage: QT_QPA_PLATFORM=offscreen hb27-screenshots OUTPUT_DIR [--lang en|es]
// A caption that does not fit its widget is reported, and the program then ends with 3.

#include <QDir>
#include <QTextStream>
#include <QTreeWidget>

#include "app/ConnectionDialog.h"
#include "app/DeviceChooser.h"
#include "app/MainWindow.h"
#include "backup/Backup.h"
#include "screens/BrightnessScreen.h"
#include "screens/CommChangeScreen.h"
#include "screens/DateTimeScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "screens/RecalibrationScreen.h"
#include "screens/SlaveDevicesScreen.h"
#include "screens/StatusScreen.h"
#include "tools/screenshots/ScreenshotLanguage.h"
#include "tools/screenshots/SilentMessages.h"
#include "ui/Application.h"

namespace {

using hb27::tools::SilentMessages;

// The example configuration (docs/example-panel.json), so the pictures show what a technician
// would see; the panel's clock is left out, as the simulated panel leaves it.
bool FillExample(hb27::RegisterImage& image, QTextStream& log) {
    const hb27::backup::Loaded example = hb27::backup::LoadFile(QStringLiteral(HB27_EXAMPLE_PANEL));
    if (!example.problems.isEmpty()) {
        log << "cannot load the example configuration " << HB27_EXAMPLE_PANEL << Qt::endl;
        return false;
    }
    for (const auto& [name, registers] : example.backup->blocks) {
        if (name == QLatin1String("clock")) continue;
        for (const auto& [reg, value] : registers)
            image[reg] = value;
    }
    return true;
}

// The serial devices of a typical commissioning laptop: one USB–RS-485 adapter and the
// built-in port.
class ExampleDevices final : public hb27::DeviceSource {
public:
    QList<hb27::SerialDevice> Devices() override {
        return {{QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
                 QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"),
                 QStringLiteral("FTDI"), QStringLiteral("A50285BI"), true},
                {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS0"), QString(), QString(),
                 QString(), false}};
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    QTextStream log(stdout);
    if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);
    int clipped = 0;

    SilentMessages messages;
    hb27::Link link;
    hb27::MainWindow form1(link, messages);
    if (!FillExample(link.image, log)) return 1;
    ExampleDevices devices;
    hb27::PortBindings bindings;  // nothing chosen: COM 1 is the one adapter
    hb27::PortDirectory directory(devices, bindings);
    form1.connectionDialog->SetPortDirectory(&directory);

    const std::pair<QWidget*, const char*> windows[] = {
        {&form1, "main-menu"},
        {form1.connectionDialog, "connection"},
        {form1.commChangeScreen, "comm-change"},
        {form1.displayLinesScreen, "display-lines"},
        {form1.dateTimeScreen, "date-time"},
        {form1.brightnessScreen, "brightness"},
        {form1.statusScreen, "status"},
        {form1.slaveDevicesScreen, "slave-devices"},
        {form1.recalibrationScreen, "recalibration"},
        {form1.aboutWindow, "about"},
    };
    for (const auto& [window, name] : windows) {
        window->show();
        if (window == form1.slaveDevicesScreen) {  // with the first meter's record on show
            auto* list = window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            if (list && list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
        }
        // The example adapter is not plugged in where the pictures are made: what stands in the
        // way of opening it here is no part of the picture.
        if (window == form1.connectionDialog) form1.connectionDialog->obstacleLabel->hide();
        QCoreApplication::processEvents();
        clipped += hb27::tools::ReportClipped(window, log);
        const QString path = QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!window->grab().save(path)) {
            log << "could not write " << path << Qt::endl;
            return 1;
        }
        log << path << Qt::endl;
        window->hide();
    }

    // The device chooser, for COM 1.
    hb27::DeviceChooser* chooser = form1.connectionDialog->Chooser();
    chooser->SetPort(0);
    chooser->deviceList->setCurrentItem(chooser->deviceList->topLevelItem(0));
    chooser->show();
    QCoreApplication::processEvents();
    clipped += hb27::tools::ReportClipped(chooser, log);
    const QString chooserPath = QDir(out).filePath(QStringLiteral("device-chooser.png"));
    if (!chooser->grab().save(chooserPath)) {
        log << "could not write " << chooserPath << Qt::endl;
        return 1;
    }
    log << chooserPath << Qt::endl;
    return clipped ? 3 : 0;
}
