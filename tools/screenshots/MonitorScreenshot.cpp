// hb27-monitor-screenshot: renders the traffic monitor to a PNG while the display lines are read
// from a simulated panel holding the example configuration (docs/example-panel.json) and two
// brightness writes fail (a damaged reply, then a refusal).
// Usage: QT_QPA_PLATFORM=offscreen hb27-monitor-screenshot OUTPUT.png [--lang en|es]

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/MainWindow.h"
#include "monitor/Monitor.h"
#include "screens/BrightnessScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tools/screenshots/ScreenshotLanguage.h"
#include "tools/screenshots/SilentMessages.h"
#include "ui/Application.h"

namespace {

using hb27::tools::SilentMessages;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    {
        QTextStream log(stderr);
        if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    }
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("monitor.png");

    // The panel on a pty of its own, reached as COM1.
    QTemporaryDir dir;
    qputenv("HB27_LOCK_DIR", dir.path().toLocal8Bit());
    hb27::sim::Panel panel;
    if (!panel.Load(HB27_EXAMPLE_PANEL)) {
        QTextStream(stderr) << "cannot load the example configuration " << HB27_EXAMPLE_PANEL
                            << "\n";
        return 1;
    }
    hb27::sim::LineOptions options;
    options.linkPath = dir.filePath(QStringLiteral("COM1")).toStdString();
    hb27::sim::PanelLine line(panel, options);
    qputenv("HB27_COM1", QByteArray::fromStdString(line.Path()));

    SilentMessages messages;
    hb27::Link link;
    hb27::MainWindow form1(link, messages);
    hb27::MonitorWindow monitor(link, messages);
    monitor.resize(1180, 380);
    monitor.show();

    // "Leer configuración" on the display lines screen, with the real fixed waits.
    form1.displayLinesScreen->show();
    form1.displayLinesScreen->Read();
    form1.displayLinesScreen->hide();

    // "Enviar" on the brightness screen: the reply comes back damaged, then the panel refuses.
    link.image[4027] = 630;   // day from 6:30
    link.image[4028] = 2015;  // night from 20:15
    form1.brightnessScreen->show();
    form1.brightnessScreen->findChild<QLineEdit*>(QStringLiteral("Edit1"))
        ->setText(QStringLiteral("80"));
    form1.brightnessScreen->findChild<QLineEdit*>(QStringLiteral("Edit2"))
        ->setText(QStringLiteral("20"));
    panel.InjectFault({hb27::sim::Fault::Kind::BadCrc});
    form1.brightnessScreen->Send();
    panel.InjectFault({hb27::sim::Fault::Kind::Exception, 1, 2});
    form1.brightnessScreen->Send();
    form1.brightnessScreen->hide();

    QCoreApplication::processEvents();
    monitor.FrameTable->scrollToTop();
    monitor.FrameTable->selectRow(3);  // the alarm values, 32-bit, in full below
    if (!monitor.grab().save(out)) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
    }
    for (const QString& l : monitor.ShownLines())
        QTextStream(stdout) << l << "\n";
    return 0;
}
