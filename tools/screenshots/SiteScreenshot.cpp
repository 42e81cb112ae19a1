// hb27-site-screenshot: renders the site window to a PNG once it has read a site of two buses of
// simulated panels: one well, one silent, one with a fault flag set and its clock behind.
// Usage: QT_QPA_PLATFORM=offscreen hb27-site-screenshot OUTPUT.png [--lang en|es]

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <ctime>

#include "dialogs/SiteDialog.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "tools/screenshots/ScreenshotLanguage.h"
#include "tools/screenshots/SilentMessages.h"
#include "ui/Application.h"

namespace {

// Both answers are empty, which the interface defines as a cancelled dialog, so nothing blocks
// waiting for an operator. The site reaches the window by path instead, through OpenFile in main.
class NoFiles final : public hb27::FileDialogs {
public:
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
};

// The panel's clock at `when`, standing still.
void SetClock(hb27::sim::Panel& panel, std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    // Read once and captured by value, so the panel sees the same instant however long the reading
    // takes.
    const auto frozen = std::chrono::steady_clock::now();
    panel.SetTimeSource([frozen] { return frozen; });
    panel.SetRegister(4022, static_cast<std::uint32_t>(t.tm_year + 1900));
    // Month and day share one register as month * 100 + day. tm_mon counts from 0, so 5 March
    // gives (2 + 1) * 100 + 5 = 305.
    panel.SetRegister(4023, static_cast<std::uint32_t>((t.tm_mon + 1) * 100 + t.tm_mday));
    // Hour and minute are packed the same way, 14:07 becoming 1407; the seconds are dropped.
    panel.SetRegister(4024, static_cast<std::uint32_t>(t.tm_hour * 100 + t.tm_min));
}

// Puts a simulated panel on a line whose link lies in the temporary directory under the given
// name. The caller owns the line, and its Path() is what the site file names as the port. main
// gives the panel and its line the same three numbers.
std::unique_ptr<hb27::sim::PanelLine> Line(hb27::sim::Panel& panel, const QTemporaryDir& dir,
                                           const char* name, hb27::sim::PanelComm comm) {
    hb27::sim::LineOptions options;
    options.linkPath = dir.filePath(QString::fromLatin1(name)).toStdString();
    options.comm = comm;
    return std::make_unique<hb27::sim::PanelLine>(panel, options);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    {
        QTextStream log(stderr);
        // Must come before argv[1] is read: it removes the --lang pair, so the output path is
        // found even when the option stands first.
        if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    }
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("site.png");

    QTemporaryDir dir;
    qputenv("HB27_LOCK_DIR", dir.path().toLocal8Bit());
    hb27::sim::Panel hall({1, 1, 2}), platform({1, 1, 4});
    SetClock(hall, std::time(nullptr));
    // 300 seconds is five minutes behind the other panel's clock: at 14:02 this one holds 1357.
    SetClock(platform, std::time(nullptr) - 300);
    platform.SetRegister(4029, 1u << 14);  // EEPROM
    const auto hallLine = Line(hall, dir, "vestibulo", {1, 1, 2});
    const auto platformLine = Line(platform, dir, "anden-1", {1, 1, 4});

    const QString site = dir.filePath(QStringLiteral("estacion-norte.toml"));
    QFile file(site);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    // The lines must exist already, since their paths are written here as ports. Address 2 on the
    // first bus has no simulated panel behind it, which makes it the silent one. The unnamed
    // stream flushes when the statement ends, before the file is closed and then read by the
    // dialog.
    QTextStream(&file) << "name = \"Estación Norte\"\n"
                       << "[[bus]]\nname = \"vestibulo\"\nport = \""
                       << QString::fromStdString(hallLine->Path()) << "\"\n"
                       << "[[bus.panel]]\nname = \"vestibulo-entrada\"\naddress = 1\n"
                       << "notes = \"sobre las puertas de acceso\"\n"
                       << "[[bus.panel]]\nname = \"vestibulo-taquillas\"\naddress = 2\n"
                       << "[[bus]]\nname = \"anden-1\"\nport = \""
                       << QString::fromStdString(platformLine->Path()) << "\"\nspeed = 19200\n"
                       << "[[bus.panel]]\nname = \"anden-1-norte\"\naddress = 1\n"
                       << "notes = \"cambiado en marzo\"\n";
    file.close();

    hb27::tools::SilentMessages messages;
    NoFiles files;
    hb27::Link link;
    link.answerBudget = std::chrono::milliseconds(200);
    hb27::SiteDialog dialog(link, messages, files, QString());
    dialog.resize(980, 330);
    dialog.show();
    // qWaitFor keeps the event loop running until the check is over, and gives up after 20
    // seconds. A file that does not open ends the program without that wait.
    if (!dialog.OpenFile(site) || !QTest::qWaitFor([&] { return !dialog.Checking(); }, 20000)) {
        QTextStream(stderr) << "the site was not read\n";
        return 1;
    }
    // Rows count from 0, so this is the third; the third panel in the site file is anden-1-norte,
    // the one with the fault flag and the late clock.
    dialog.panelList->selectRow(2);
    QCoreApplication::processEvents();
    QTextStream log(stderr);
    // A clipped caption ends the program before the picture is saved, so no new image is written.
    if (hb27::tools::ReportClipped(&dialog, log) > 0) return 1;
    if (!dialog.grab().save(out)) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
