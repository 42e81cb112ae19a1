// hb27-live-screenshot: renders the live values window to a PNG after polling a simulated panel
// whose displayed registers move (a swing across line I's alarm band, a ramp, a step past line
// III's band), with one missing reply for a gap, each line on a value axis of its own. A caption
// wider than its widget is reported and fails the run.
// Usage: QT_QPA_PLATFORM=offscreen hb27-live-screenshot OUTPUT.png [SECONDS] [--lang en|es]

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "link/exchange/Link.h"
#include "live/LiveValues.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tools/screenshots/ScreenshotLanguage.h"
#include "tools/screenshots/SilentMessages.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    {
        QTextStream log(stderr);
        if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    }
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("live-values.png");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;

    QTemporaryDir dir;
    qputenv("HB27_LOCK_DIR", dir.path().toLocal8Bit());
    hb27::sim::Panel panel;
    // Line I: 5 digits "0.0" of 7500, alarm 10.5..80; line II: 4 digits "0.00" of 7502;
    // line III: 6 digits "0" of 7504, alarm 100..950; line IV: 0 digits.
    const int words[16] = {5, 1, 0, 1, 4, 2, 2, 0, 6, 0, 4, 1, 0, 0, 20, 0};
    for (int i = 0; i < 16; ++i)
        panel.SetRegister(4006 + i, static_cast<std::uint32_t>(words[i]));
    const float alarms[8] = {10.5f, 80.0f, 0.0f, 0.0f, 100.0f, 950.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i)
        panel.SetFloat(7610 + i, alarms[i]);
    panel.SetSignal(7500, hb27::sim::ParseSignal("sine:45:40:16:1.5"));
    panel.SetSignal(7502, hb27::sim::ParseSignal("ramp:0:9.99:12"));
    panel.SetSignal(7504, hb27::sim::ParseSignal("step:412:980:14"));
    panel.SetSignal(7530, hb27::sim::ParseSignal("sine:20:5:9"));
    hb27::sim::LineOptions options;
    options.linkPath = dir.filePath(QStringLiteral("COM1")).toStdString();
    hb27::sim::PanelLine line(panel, options);
    qputenv("HB27_COM1", QByteArray::fromStdString(line.Path()));

    hb27::tools::SilentMessages messages;
    hb27::Link link;
    link.settings.frameFormatIndex = 1;
    link.settings.baudIndex = 2;
    link.answerBudget = std::chrono::milliseconds(150);
    hb27::LiveValuesWindow live(link, messages);
    live.resize(900, 680);
    live.IntervalBox->setValue(0.2);
    live.ExtraRegisters->setText(QStringLiteral("7530"));
    live.SpanList->setCurrentIndex(3);  // all of it
    live.AxesBox->setChecked(true);     // 0..10 beside 412..980: an axis each
    live.show();
    live.ExtraRegisters->editingFinished();
    QElapsedTimer timer;
    timer.start();
    bool gap = false;
    while (timer.elapsed() < seconds * 1000) {
        if (!gap && timer.elapsed() > seconds * 500) {
            panel.InjectFault({hb27::sim::Fault::Kind::NoReply, 2});
            gap = true;
        }
        QTest::qWait(50);
    }
    QTest::qWait(300);  // the last redraw
    if (!live.grab().save(out)) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
    }
    QTextStream(stdout) << live.Summary->text() << "\n";
    QTextStream log(stderr);
    const int clipped = hb27::tools::ReportClipped(&live, log);
    live.close();
    hb27::ClosePort(link);
    return clipped == 0 ? 0 : 1;
}
