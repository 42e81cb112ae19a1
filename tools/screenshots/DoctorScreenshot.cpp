// hb27-doctor-screenshot: renders "Diagnóstico de la línea" to a PNG after a run against a
// simulated panel holding the example configuration, behind an adapter that echoes each request
// and answering later than the answer budget: two findings, each with its one-click fix.
// Usage: QT_QPA_PLATFORM=offscreen hb27-doctor-screenshot OUTPUT.png [--lang en|es]

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "dialogs/LineDoctor.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tools/screenshots/ScreenshotLanguage.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    QTextStream log(stderr);
    if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("doctor.png");

    // The panel on a pty of its own, reached as COM1, at the start-up settings (9600 8n2).
    QTemporaryDir dir;
    qputenv("HB27_LOCK_DIR", dir.path().toLocal8Bit());
    hb27::sim::Panel panel;
    if (!panel.Load(HB27_EXAMPLE_PANEL)) {
        log << "cannot load the example configuration " << HB27_EXAMPLE_PANEL << Qt::endl;
        return 1;
    }
    panel.InjectFault({hb27::sim::Fault::Kind::Echo, -1});
    panel.InjectFault({hb27::sim::Fault::Kind::Delay, -1, 1400});
    hb27::sim::LineOptions options;
    options.linkPath = dir.filePath(QStringLiteral("COM1")).toStdString();
    hb27::sim::PanelLine line(panel, options);
    qputenv("HB27_COM1", QByteArray::fromStdString(line.Path()));

    hb27::Link link;
    link.settings.frameFormatIndex = 1;
    link.settings.baudIndex = 2;
    hb27::LineDoctorDialog doctor(link);
    doctor.options.asks = 4;  // the picture need not wait for ten slow replies
    doctor.resize(720, 560);
    doctor.show();
    doctor.Diagnose();
    if (!QTest::qWaitFor([&] { return !doctor.Diagnosing(); }, 120000)) {
        log << "the doctor did not end" << Qt::endl;
        return 1;
    }
    QCoreApplication::processEvents();
    const int clipped = hb27::tools::ReportClipped(&doctor, log);
    if (!doctor.grab().save(out)) {
        log << "cannot write " << out << Qt::endl;
        return 1;
    }
    for (const hb27::jobs::DoctorFinding& f : doctor.Findings())
        QTextStream(stdout) << hb27::jobs::CauseKey(f.cause) << "\n";
    return clipped == 0 ? 0 : 2;
}
