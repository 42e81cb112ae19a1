// hb27-configuration-screenshots: renders the find, save and load dialogs at work against a
// simulated panel (the example configuration, at address 37, 19200 baud, 8e1), for docs/.
// Usage: QT_QPA_PLATFORM=offscreen hb27-configuration-screenshots SOURCE_DIR OUTPUT_DIR
//        [--lang en|es]

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

#include <QTextStream>
#include "dialogs/FindPanel.h"
#include "dialogs/LoadConfiguration.h"
#include "dialogs/SaveConfiguration.h"
#include "sim/Panel.h"
#include "sim/PanelLine.h"

#include "tools/screenshots/ScreenshotLanguage.h"
#include "tools/screenshots/SilentMessages.h"
#include "ui/Application.h"

namespace {

using hb27::tools::SilentMessages;

// Answers both file questions with the same path and without opening a dialog, so the load dialog
// reads the very file the save dialog wrote.
class FixedFile final : public hb27::FileDialogs {
public:
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return path;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return path;
    }
    QString path;
};

// Runs the event loop until `sender` emits `signal`. The signal has to come after the connection
// is made here: one emitted earlier would be missed, and with no timeout the loop would not end.
template <class Signal>
void WaitFor(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget* window, const QString& path, QTextStream& log) {
    window->adjustSize();
    // Lets pending layout and paint events run, so the picture shows the window at its adjusted
    // size and with its latest contents.
    QCoreApplication::processEvents();
    if (!window->grab().save(path)) {
        log << "could not write " << path << Qt::endl;
        return false;
    }
    log << path << Qt::endl;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    hb27::Application app(argc, argv);
    {
        QTextStream log(stderr);
        // Takes "--lang CODE" out of argv and lowers argc by two, so it must run before the
        // arguments are counted and read by position below.
        if (!hb27::tools::TakeLanguage(argc, argv, app, log)) return 1;
    }
    QTextStream log(stdout);
    if (argc < 3) {
        log << "usage: hb27-configuration-screenshots SOURCE_DIR OUTPUT_DIR" << Qt::endl;
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // Holds the link to the simulated port and the saved configuration. It is declared before the
    // line and the dialogs, so it is removed only after they are destroyed.
    QTemporaryDir work;

    hb27::sim::Panel panel;
    if (!panel.Load(source.filePath(QStringLiteral("docs/example-panel.json")).toStdString())) {
        log << "cannot load the example configuration" << Qt::endl;
        return 1;
    }
    // Set after Load, so that these values replace whatever the example gives for the same
    // registers.
    panel.SetRegister(4000, 37);
    panel.SetRegister(4001, 2);  // 8e1
    panel.SetRegister(4002, 4);  // 19200
    hb27::sim::LineOptions options;
    options.linkPath = work.filePath(QStringLiteral("COM1")).toStdString();
    // Read after registers 4000 to 4002 are written, so the line gets the settings just made.
    options.comm = panel.Comm();
    hb27::sim::PanelLine line(panel, options);
    setenv("HB27_COM1", line.Path().c_str(), 1);

    SilentMessages messages;
    FixedFile files;
    files.path = work.filePath(QStringLiteral("panel-37.json"));
    hb27::Link link;
    // Deliberately not the panel's settings, so the panel must first be found by the search.
    link.settings.frameFormatIndex = 1;  // as the program starts: 9600 8n2, address 1
    link.settings.baudIndex = 2;

    hb27::FindPanelDialog find(link, messages);
    find.show();
    find.allBaudsButton->click();
    find.allFormatsButton->click();
    // The range 1 to 60 includes the panel's address, 37.
    find.firstAddress->setValue(1);
    find.lastAddress->setValue(60);
    find.Search();
    WaitFor(&find, &hb27::FindPanelDialog::ended);
    if (!Save(&find, out.filePath(QStringLiteral("find-panel.png")), log)) return 1;
    // The dialogs below work through the same link, which began with other settings, so the panel
    // found has to be taken over before they start. It is done after the picture is saved, which
    // therefore shows the finished search.
    find.UsePanel();

    hb27::SaveConfigurationDialog save(link, messages, files);
    save.show();
    save.ReadAndSave();
    WaitFor(&save, &hb27::SaveConfigurationDialog::ended);
    if (!Save(&save, out.filePath(QStringLiteral("save-configuration.png")), log)) return 1;
    save.hide();

    // Changed since: day brightness and line 1's digits, as on their screens.
    panel.SetRegister(4025, 55);
    panel.SetRegister(4006, 3);
    hb27::LoadConfigurationDialog load(link, messages, files);
    load.show();
    // The file was written before registers 4025 and 4006 were changed, so it holds their earlier
    // values while the panel now has 55 and 3.
    load.Open(files.path);
    WaitFor(&load, &hb27::LoadConfigurationDialog::ended);
    if (!Save(&load, out.filePath(QStringLiteral("load-configuration.png")), log)) return 1;
    return 0;
}
