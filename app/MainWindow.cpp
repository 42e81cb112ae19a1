#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include "app/ConnectionDialog.h"
#include "dialogs/FindPanel.h"
#include "dialogs/LineDoctor.h"
#include "dialogs/LoadConfiguration.h"
#include "dialogs/ReportDialog.h"
#include "dialogs/SaveConfiguration.h"
#include "dialogs/SiteDialog.h"
#include "live/LiveValues.h"
#include "monitor/Monitor.h"
#include "screens/BrightnessScreen.h"
#include "screens/CommChangeScreen.h"
#include "screens/DateTimeScreen.h"
#include "screens/DisplayLinesScreen.h"
#include "screens/RecalibrationScreen.h"
#include "screens/SlaveDevicesScreen.h"
#include "screens/StatusScreen.h"
#include "ui/FileDialogs.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct MainWindowWords {
    Q_DECLARE_TR_FUNCTIONS(MainWindowWords)
};
}  // namespace
namespace {

QString OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::None:
            return MainWindowWords::tr("sin intercambios");
        case Outcome::Read:
            return MainWindowWords::tr("leído");
        case Outcome::Written:
            return MainWindowWords::tr("escrito");
        case Outcome::Missing:
            return MainWindowWords::tr("sin respuesta");
        case Outcome::Rejected:
            return MainWindowWords::tr("respuesta errónea");
        case Outcome::NoPort:
            return MainWindowWords::tr("puerto no disponible");
    }
    return {};
}

// A port's line as the status line names it: "19200 8e1", or the server's behind a raw TCP port
// or a gateway, whatever is set here.
QString LineText(const std::string& path, std::uint8_t baud, std::uint8_t format) {
    if (!TraitsOfPort(path).setsLine()) return MainWindowWords::tr("línea del servidor");
    return QStringLiteral("%1 %2")
        .arg(BaudOfIndex(baud))
        .arg(QLatin1String(FrameFormatText(format)));
}

}  // namespace

QString LinkStateText(const Link& link) {
    // The connection in use: as set now, also when the last outcome happened on another (the
    // settings changed since, or a job asked a panel at another address).
    const JournalEntry entry = link.journal.Last();
    const LinkSettings& now = link.settings;
    const std::string path = ResolvePortPath(link, now.portIndex);
    const PortKind kind = PortKindOf(path);
    QString text =
        MainWindowWords::tr("COM %1 %2%3 · %4 · dirección %5 · ")
            .arg(now.portIndex + 1)
            .arg(QString::fromStdString(path))
            .arg(kind == PortKind::Serial ? QString()
                                          : QStringLiteral(" (%1)").arg(NetKindText(kind)))
            .arg(LineText(path, now.baudIndex, now.frameFormatIndex))
            .arg(now.slaveAddress);
    const auto [who, holder] = link.journal.Waiting();
    if (!who.empty()) {
        return text +
               MainWindowWords::tr("%1: esperando a «%2»").arg(HolderText(who), HolderText(holder));
    }
    const Outcome last = entry.outcome;
    text += OutcomeText(last);
    if (last == Outcome::None) return text;
    const QString time =
        QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>(entry.time.time_since_epoch()).count())
            .toString(QStringLiteral("HH:mm:ss"));
    const bool good = last == Outcome::Read || last == Outcome::Written;
    text += QStringLiteral(" %1 %2").arg(time, good ? QStringLiteral("✓") : QStringLiteral("✗"));
    // An outcome of another connection says where it happened.
    if (entry.hasLine && (entry.portIndex != now.portIndex || entry.baudIndex != now.baudIndex ||
                          entry.frameFormatIndex != now.frameFormatIndex ||
                          entry.slaveAddress != now.slaveAddress)) {
        const std::string then = ResolvePortPath(link, entry.portIndex);
        text += QLatin1Char(' ') + MainWindowWords::tr("(en COM %1 · %2 · dirección %3)")
                                       .arg(entry.portIndex + 1)
                                       .arg(LineText(then, entry.baudIndex, entry.frameFormatIndex))
                                       .arg(entry.slaveAddress);
    }
    return text;
}

void MainWindow::ShowLinkState() {
    QString text = LinkStateText(link_);
    if (siteConnection_) {
        const LinkSettings& now = link_.settings;
        const LinkSettings& then = siteConnection_->settings;
        if (now.portIndex == then.portIndex && now.frameFormatIndex == then.frameFormatIndex &&
            now.baudIndex == then.baudIndex && now.slaveAddress == then.slaveAddress &&
            ResolvePortPath(link_, now.portIndex) == siteConnection_->path)
            text = MainWindowWords::tr("%1 · %2 · ")
                       .arg(siteConnection_->site, siteConnection_->panel) +
                   text;
        else
            siteConnection_.reset();
    }
    if (liveValues_ && !liveValues_->StatusNote().isEmpty())
        text += QStringLiteral(" · ") + liveValues_->StatusNote();
    StatusLine->setText(text);
}

// A screen shown modally; the status line then shows the connection as the screen left it.
void MainWindow::ShowModally(QDialog* screen) {
    screen->setWindowModality(Qt::WindowModal);  // the main window waits; the monitor does not
    screen->exec();
    ShowLinkState();
}

// The eight buttons of the screens, the last two apart at the foot, with their keys.
void MainWindow::AddScreenButtons(QVBoxLayout* layout) {
    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        QString caption;
        const char* icon;
        QStyle::StandardPixmap fallback;
        void (MainWindow::*handler)();
    };
    const ButtonSpec menu[] = {
        {&connectionButton, "SpeedButton4", MainWindowWords::tr("Configurar Comunicaciones      "),
         "network-wired", QStyle::SP_DriveNetIcon, &MainWindow::OpenConnectionSettings},
        {&displayLinesButton, "SpeedButton1",
         MainWindowWords::tr("Configurar Visualización            "), "video-display",
         QStyle::SP_ComputerIcon, &MainWindow::OpenDisplayLines},
        {&dateTimeButton, "SpeedButton2", MainWindowWords::tr("Configurar Fecha/Hora             "),
         "x-office-calendar", QStyle::SP_FileDialogDetailedView, &MainWindow::OpenDateTime},
        {&brightnessButton, "SpeedButton3",
         MainWindowWords::tr("Brillo                                         "),
         "display-brightness", QStyle::SP_DialogYesButton, &MainWindow::OpenBrightness},
        {&statusButton, "SpeedButton5",
         MainWindowWords::tr("Mostrar estado                         "), "dialog-information",
         QStyle::SP_MessageBoxInformation, &MainWindow::OpenStatus},
        {&slaveDevicesButton, "SpeedButton6",
         MainWindowWords::tr("Anadir Dispositivos                  "), "list-add",
         QStyle::SP_FileDialogNewFolder, &MainWindow::OpenSlaveDevices},
        {&recalibrationButton, "SpeedButton7", MainWindowWords::tr("Recalibration"),
         "preferences-system", QStyle::SP_BrowserReload, &MainWindow::OpenRecalibration},
        {&aboutButton, "SpeedButton8", MainWindowWords::tr("About"), "help-about",
         QStyle::SP_MessageBoxQuestion, &MainWindow::OpenAbout},
    };

    int row = 0;
    for (const ButtonSpec& b : menu) {
        if (row++ == 6) {  // the two further commands stand apart at the foot
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        *b.button = AddMenuButton(layout, b.name, b.caption, b.icon, b.fallback);
        (*b.button)->setMinimumWidth(185);
        connect(*b.button, &QPushButton::clicked, this, b.handler);
    }

    // Keyboard: Alt+digit opens a screen, F1 the about screen.
    const QKeySequence keys[] = {
        QKeySequence(Qt::ALT | Qt::Key_1), QKeySequence(Qt::ALT | Qt::Key_2),
        QKeySequence(Qt::ALT | Qt::Key_3), QKeySequence(Qt::ALT | Qt::Key_4),
        QKeySequence(Qt::ALT | Qt::Key_5), QKeySequence(Qt::ALT | Qt::Key_6),
        QKeySequence(Qt::ALT | Qt::Key_7), QKeySequence(Qt::Key_F1)};
    for (std::size_t i = 0; i < std::size(menu); ++i) {
        QPushButton* button = *menu[i].button;
        button->setToolTip(keys[i].toString(QKeySequence::NativeText));
        auto* shortcut = new QShortcut(keys[i], this);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

void MainWindow::CreateScreens(AboutSettings about) {
    // The other screens, in their order, each created once and kept.
    connectionDialog = new ConnectionDialog(link_, messages_, this);
    commChangeScreen = new CommChangeScreen(link_, messages_, this);
    displayLinesScreen = new DisplayLinesScreen(link_, messages_, this);
    dateTimeScreen = new DateTimeScreen(link_, messages_, this);
    brightnessScreen = new BrightnessScreen(link_, messages_, this);
    statusScreen = new StatusScreen(link_, messages_, this);
    slaveDevicesScreen = new SlaveDevicesScreen(link_, messages_, this);
    recalibrationScreen = new RecalibrationScreen(link_, messages_, this);
    aboutWindow = new AboutWindow(this, std::move(about));
    connectionDialog->SetCommChangeScreen(commChangeScreen);
}

// The monitor, the report, the site and the doctor: the windows beyond the screens.
void MainWindow::AddToolButtons(QVBoxLayout* layout) {
    // The traffic monitor: a window of its own, with no owner, so that it stays usable beside a
    // screen; it goes with the main window.
    auto* monitorButton = AddMenuButton(layout, "MonitorButton", MainWindowWords::tr("Monitor"),
                                        "utilities-system-monitor", QStyle::SP_FileDialogInfoView);
    monitorButton->setToolTip(MainWindowWords::tr("Todas las tramas de la línea (Ctrl+M)"));
    connect(monitorButton, &QPushButton::clicked, this, &MainWindow::MonitorClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
            &MainWindow::MonitorClick);
    // The commissioning report, with the live values' chart when they have drawn one.
    connect(AddMenuButton(layout, "reportButton", MainWindowWords::tr("Informe…"), "document-print",
                          QStyle::SP_FileDialogDetailedView),
            &QPushButton::clicked, this, [this] {
                auto* dialog = findChild<ReportDialog*>(QStringLiteral("ReportDialog"));
                if (!dialog)
                    dialog = new ReportDialog(
                        link_, messages_, *fileDialogs_, settingsFile,
                        [this] {
                            return liveValues_ && liveValues_->Chart->Drawn() > 0
                                       ? liveValues_->Chart->grab().toImage()
                                       : QImage();
                        },
                        this);
                // The line doctor's findings go in when it ran in this session.
                dialog->doctorFindings = [this] {
                    return lineDoctor_ ? lineDoctor_->FindingsInWords()
                                       : QList<report::DoctorNote>();
                };
                dialog->show();
                dialog->raise();
            });
    AddSiteButton(layout);
    // The line doctor: why the panel does not answer, or answers badly.
    doctorButton =
        AddMenuButton(layout, "doctorButton", MainWindowWords::tr("Diagnóstico de la línea"),
                      "network-error", QStyle::SP_MessageBoxWarning);
    doctorButton->setToolTip(MainWindowWords::tr(
        "Por qué el panel no responde o responde mal: el puerto, el bus, los tiempos, el eco "
        "(Ctrl+D)"));
    connect(doctorButton, &QPushButton::clicked, this, [this] { OpenLineDoctor(false); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this), &QShortcut::activated,
            doctorButton, &QPushButton::click);
    // A box about a failed exchange offers it ("Diagnosticar…"), from whichever screen.
    messages_.lineDoctor = [this] { OpenLineDoctor(true); };
}

MainWindow::MainWindow(Link& link, Messages& messages, AboutSettings about)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      link_(link),
      messages_(messages) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("HB-27"));
    FormCreate();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    AddScreenButtons(layout);
    AddConfigurationButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    CreateScreens(std::move(about));
    AddToolButtons(layout);
    AddLanguageButton(layout);
    connect(this, &MainWindow::closed, this, [this] {
        StopJobs();
        if (liveValues_) liveValues_->close();
        if (monitor_) monitor_->close();
    });
    fileDialogs_ = std::make_unique<StandardFileDialogs>();

    // Below the buttons: the connection in use and how the last exchange went.
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setWordWrap(true);
    StatusLine->setFrameShape(QFrame::StyledPanel);
    StatusLine->setFrameShadow(QFrame::Sunken);
    StatusLine->setMargin(3);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLine->setFixedWidth(260);
    // Room for three lines, so a longer device path or outcome never clips the window.
    StatusLine->setMinimumHeight(StatusLine->fontMetrics().lineSpacing() * 3 + 2 * 3 + 4);
    layout->addWidget(StatusLine);
    ShowLinkState();
    // Every exchange of every screen (and the clock's timed write) lands here, and those of the
    // find, save and load jobs from their own thread: shown on the window's thread, in order.
    link_.journal.changed = [this] {
        if (QThread::currentThread() == thread()) {
            ShowLinkState();
        } else {
            QMetaObject::invokeMethod(
                this, [this] { ShowLinkState(); }, Qt::QueuedConnection);
        }
    };
}

MainWindow::~MainWindow() {
    messages_.lineDoctor = nullptr;
    StopJobs();          // no job may tell the window or the monitor anything once they go
    delete liveValues_;  // stops its polls before the link's journal and monitor go
    link_.journal.changed = nullptr;
    delete monitor_;
}

void MainWindow::StopJobs() {
    if (findPanel_ && findPanel_->Searching()) static_cast<QDialog*>(findPanel_)->reject();
    if (saveConfiguration_) saveConfiguration_->StopJob();
    if (loadConfiguration_) loadConfiguration_->StopJob();
    if (site_) site_->StopJob();
    if (lineDoctor_ && lineDoctor_->Diagnosing()) lineDoctor_->reject();
}

QPushButton* MainWindow::AddMenuButton(QLayout* layout, const char* name, const QString& caption,
                                       const char* icon, QStyle::StandardPixmap fallback) {
    QPushButton* button = MakeSpeedButton(this, QString::fromLatin1(name), caption,
                                          ButtonIcon(QString::fromLatin1(icon), fallback));
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    layout->addWidget(button);
    return button;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void MainWindow::FormCreate() {
    // Start values: the panel's new address, format and speed proposed by the communication
    // change screen, and the PC at 8n2, 9600 baud.
    link_.image[4000] = 1;
    link_.image[4001] = 1;
    link_.settings.frameFormatIndex = 1;
    link_.image[4002] = 2;
    link_.settings.baudIndex = 2;
}

// Below the screens: find a panel, save and load its configuration (Ctrl+F, Ctrl+S, Ctrl+O), and
// the live values (Ctrl+L).
void MainWindow::AddConfigurationButtons(QLayout* layout) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    const struct {
        QPushButton** button;
        const char* name;
        QString caption;
        const char* icon;
        QStyle::StandardPixmap fallback;
        QKeySequence key;
        void (MainWindow::*handler)();
    } buttons[] = {
        {&findPanelButton, "findPanelButton", MainWindowWords::tr("Buscar panel"), "edit-find",
         QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_F),
         &MainWindow::FindPanelClick},
        {&saveButton, "saveButton", MainWindowWords::tr("Guardar configuración"), "document-save",
         QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S),
         &MainWindow::SaveConfigurationClick},
        {&loadButton, "loadButton", MainWindowWords::tr("Cargar configuración"), "document-open",
         QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O),
         &MainWindow::LoadConfigurationClick},
        {&liveButton, "liveButton", MainWindowWords::tr("Valores en vivo"), "office-chart-line",
         QStyle::SP_MediaPlay, QKeySequence(Qt::CTRL | Qt::Key_L), &MainWindow::LiveValuesClick},
    };
    for (const auto& b : buttons) {
        *b.button = AddMenuButton(layout, b.name, b.caption, b.icon, b.fallback);
        (*b.button)->setToolTip(b.key.toString(QKeySequence::NativeText));
        connect(*b.button, &QPushButton::clicked, this, b.handler);
        auto* shortcut = new QShortcut(b.key, this);
        connect(shortcut, &QShortcut::activated, *b.button, &QPushButton::click);
    }
}

// "Sitio…", beside the report: a site file's panels, one of them for the connection.
void MainWindow::AddSiteButton(QLayout* layout) {
    siteButton = AddMenuButton(layout, "siteButton", MainWindowWords::tr("Sitio…"),
                               "network-workgroup", QStyle::SP_DirOpenIcon);
    siteButton->setToolTip(
        MainWindowWords::tr("Los paneles de un archivo de sitio, su estado, y uno para trabajar"));
    connect(siteButton, &QPushButton::clicked, this, &MainWindow::SiteClick);
}

void MainWindow::AddLanguageButton(QLayout* layout) {
    // Named in both languages, so that whoever does not read the one shown finds it.
    languageButton = AddMenuButton(layout, "languageButton", QStringLiteral("Idioma / Language"),
                                   "preferences-desktop-locale", QStyle::SP_DialogHelpButton);
    auto* menu = new QMenu(languageButton);
    menu->setObjectName(QStringLiteral("languageMenu"));
    const struct {
        Language language;
        const char* name;  // in its own language
    } languages[] = {{Language::Spanish, "Español"}, {Language::English, "English"}};
    for (const auto& l : languages) {
        QAction* action = menu->addAction(QString::fromUtf8(l.name));
        action->setObjectName(QStringLiteral("language_") + LanguageCode(l.language));
        action->setCheckable(true);
        action->setChecked(l.language == InstalledLanguage());
        const Language language = l.language;
        connect(action, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    }
    languageButton->setMenu(menu);
}

void MainWindow::ChooseLanguage(Language language) {
    for (QAction* action : languageButton->menu()->actions())
        action->setChecked(action->objectName() ==
                           QStringLiteral("language_") + LanguageCode(language));
    emit languageChosen(language);
    if (language == InstalledLanguage()) return;
    // Said in both languages, the one chosen first: the operator reads that one, and the box's
    // own button speaks the language of this run, whose windows stay as they are until then.
    const QString english = language == Language::English
                                ? QStringLiteral("HB27 will speak English from its next start.")
                                : QStringLiteral("HB27 will speak Spanish from its next start.");
    const QString spanish =
        language == Language::English
            ? QStringLiteral("HB27 hablará inglés a partir del próximo inicio.")
            : QStringLiteral("HB27 hablará español a partir del próximo inicio.");
    if (language == Language::English) {
        messages_.Show(english + QLatin1Char('\n') + spanish, QStringLiteral("Language / Idioma"),
                       MessageIcon::Information);
    } else {
        messages_.Show(spanish + QLatin1Char('\n') + english, QStringLiteral("Idioma / Language"),
                       MessageIcon::Information);
    }
}

// These windows are not among the screens the program starts with: each is built when first
// opened, so that starting the program does not wait for them.
FindPanelDialog* MainWindow::FindPanel() {
    if (!findPanel_) findPanel_ = new FindPanelDialog(link_, messages_, this);
    return findPanel_;
}

SaveConfigurationDialog* MainWindow::SaveConfiguration() {
    if (!saveConfiguration_)
        saveConfiguration_ = new SaveConfigurationDialog(link_, messages_, *fileDialogs_, this);
    return saveConfiguration_;
}

LoadConfigurationDialog* MainWindow::LoadConfiguration() {
    if (!loadConfiguration_)
        loadConfiguration_ = new LoadConfigurationDialog(link_, messages_, *fileDialogs_, this);
    return loadConfiguration_;
}

MonitorWindow* MainWindow::Monitor() {
    if (!monitor_) monitor_ = new MonitorWindow(link_, messages_);
    return monitor_;
}

LiveValuesWindow* MainWindow::LiveValues() {
    if (!liveValues_) {
        liveValues_ = new LiveValuesWindow(link_, messages_, settingsFile);
        connect(liveValues_, &LiveValuesWindow::noteChanged, this, &MainWindow::ShowLinkState);
    }
    return liveValues_;
}

void MainWindow::SetFileDialogs(std::unique_ptr<FileDialogs> dialogs) {
    fileDialogs_ = std::move(dialogs);
}

SiteDialog* MainWindow::Site() {
    if (!site_) {
        site_ = new SiteDialog(link_, messages_, *fileDialogs_, settingsFile, this);
        connect(site_, &SiteDialog::panelChosen, this, &MainWindow::UseSitePanel);
    }
    return site_;
}

void MainWindow::SiteClick() {
    SiteDialog* dialog = Site();
    if (!dialog->ChooseFile()) return;
    ShowModally(dialog);
}

void MainWindow::UseSitePanel(const SitePanelChoice& choice) {
    siteConnection_.reset();
    if (!connectionDialog->SetConnection(choice.port, choice.formatIndex, choice.baudIndex,
                                         choice.address))
        return;
    siteConnection_ = SiteConnection{choice.site, choice.panel, link_.settings,
                                     ResolvePortPath(link_, link_.settings.portIndex)};
    ShowLinkState();
}

LineDoctorDialog* MainWindow::LineDoctor() {
    if (!lineDoctor_) {
        lineDoctor_ = new LineDoctorDialog(link_, this);
        connect(lineDoctor_, &LineDoctorDialog::fixApplied, this,
                [this](const jobs::DoctorFix& fix) {
                    // The echo choice belongs to the device: the connection settings keep it.
                    if (fix.kind == jobs::DoctorFix::Kind::DropEcho)
                        connectionDialog->RememberDropEcho();
                    ShowLinkState();
                });
        connect(lineDoctor_, &QDialog::finished, this, &MainWindow::ShowLinkState);
    }
    return lineDoctor_;
}

void MainWindow::OpenLineDoctor(bool start) {
    LineDoctorDialog* doctor = LineDoctor();
    // Modal over the main window and any screen open, without a nested loop, so that the box
    // that offered it and the exchange that failed end first; the monitor stays usable.
    if (!doctor->isVisible()) doctor->open();
    doctor->raise();
    doctor->activateWindow();
    if (start) doctor->DiagnoseSoon();
}

void MainWindow::LiveValuesClick() {
    LiveValuesWindow* live = LiveValues();
    live->show();
    live->raise();
    live->activateWindow();
}

void MainWindow::FindPanelClick() {
    ShowModally(FindPanel());
}
void MainWindow::SaveConfigurationClick() {
    ShowModally(SaveConfiguration());
}
void MainWindow::LoadConfigurationClick() {
    ShowModally(LoadConfiguration());
}

void MainWindow::MonitorClick() {
    MonitorWindow* monitor = Monitor();
    monitor->show();
    monitor->raise();
    monitor->activateWindow();
}

void MainWindow::OpenConnectionSettings() {
    ShowModally(connectionDialog);
}
void MainWindow::OpenDisplayLines() {
    ShowModally(displayLinesScreen);
}
void MainWindow::OpenDateTime() {
    ShowModally(dateTimeScreen);
}
void MainWindow::OpenBrightness() {
    ShowModally(brightnessScreen);
}
void MainWindow::OpenStatus() {
    ShowModally(statusScreen);
}
void MainWindow::OpenSlaveDevices() {
    ShowModally(slaveDevicesScreen);
}
void MainWindow::OpenRecalibration() {
    ShowModally(recalibrationScreen);
}
void MainWindow::OpenAbout() {
    ShowModally(aboutWindow);
}

}  // namespace hb27
