#include "app/Main.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include "app/Uart.h"
#include "app/Zmiana.h"
#include "dialogs/FindPanel.h"
#include "dialogs/LoadConfiguration.h"
#include "dialogs/ReportDialog.h"
#include "dialogs/SaveConfiguration.h"
#include "live/LiveValues.h"
#include "monitor/Monitor.h"
#include "screens/Czas.h"
#include "screens/Jasnosc.h"
#include "screens/Status.h"
#include "screens/Urzadzenia.h"
#include "screens/Wspolczynniki.h"
#include "screens/Wyswietlanie.h"
#include "ui/FileDialogs.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct MainWords {
    Q_DECLARE_TR_FUNCTIONS(MainWords)
};
}  // namespace
namespace {

QString OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::None:
            return MainWords::tr("sin intercambios");
        case Outcome::Read:
            return MainWords::tr("leído");
        case Outcome::Written:
            return MainWords::tr("escrito");
        case Outcome::Missing:
            return MainWords::tr("sin respuesta");
        case Outcome::Rejected:
            return MainWords::tr("respuesta errónea");
        case Outcome::NoPort:
            return MainWords::tr("puerto no disponible");
    }
    return {};
}

// A port's line as the status line names it: "19200 8e1", or the server's behind a raw TCP port
// or a gateway, whatever is set here.
QString LineText(PortKind kind, std::uint8_t baud, std::uint8_t format) {
    if (kind == PortKind::RawTcp || kind == PortKind::ModbusTcp)
        return MainWords::tr("línea del servidor");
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
        MainWords::tr("COM %1 %2%3 · %4 · dirección %5 · ")
            .arg(now.portIndex + 1)
            .arg(QString::fromStdString(path))
            .arg(kind == PortKind::Serial ? QString()
                                          : QStringLiteral(" (%1)").arg(NetKindText(kind)))
            .arg(LineText(kind, now.baudIndex, now.frameFormatIndex))
            .arg(now.slaveAddress);
    const auto [who, holder] = link.journal.Waiting();
    if (!who.empty()) {
        return text +
               MainWords::tr("%1: esperando a «%2»").arg(HolderText(who), HolderText(holder));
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
        const PortKind then = PortKindOf(ResolvePortPath(link, entry.portIndex));
        text += QLatin1Char(' ') + MainWords::tr("(en COM %1 · %2 · dirección %3)")
                                       .arg(entry.portIndex + 1)
                                       .arg(LineText(then, entry.baudIndex, entry.frameFormatIndex))
                                       .arg(entry.slaveAddress);
    }
    return text;
}

void TForm1::ShowLinkState() {
    QString text = LinkStateText(link_);
    if (liveValues_ && !liveValues_->StatusNote().isEmpty())
        text += QStringLiteral(" · ") + liveValues_->StatusNote();
    StatusLine->setText(text);
}

// A screen shown modally; the status line then shows the connection as the screen left it.
void TForm1::ShowModally(QDialog* screen) {
    screen->setWindowModality(Qt::WindowModal);  // the main window waits; the monitor does not
    screen->exec();
    ShowLinkState();
}

TForm1::TForm1(Link& link, Messages& messages, AboutSettings about)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      link_(link),
      messages_(messages) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("HB-27"));
    FormCreate();

    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        QString caption;
        const char* icon;
        QStyle::StandardPixmap fallback;
        void (TForm1::*handler)();
    };
    const ButtonSpec menu[] = {
        {&SpeedButton4, "SpeedButton4", MainWords::tr("Configurar Comunicaciones      "),
         "network-wired", QStyle::SP_DriveNetIcon, &TForm1::SpeedButton4Click},
        {&SpeedButton1, "SpeedButton1", MainWords::tr("Configurar Visualización            "),
         "video-display", QStyle::SP_ComputerIcon, &TForm1::SpeedButton1Click},
        {&SpeedButton2, "SpeedButton2", MainWords::tr("Configurar Fecha/Hora             "),
         "x-office-calendar", QStyle::SP_FileDialogDetailedView, &TForm1::SpeedButton2Click},
        {&SpeedButton3, "SpeedButton3",
         MainWords::tr("Brillo                                         "), "display-brightness",
         QStyle::SP_DialogYesButton, &TForm1::SpeedButton3Click},
        {&SpeedButton5, "SpeedButton5", MainWords::tr("Mostrar estado                         "),
         "dialog-information", QStyle::SP_MessageBoxInformation, &TForm1::SpeedButton5Click},
        {&SpeedButton6, "SpeedButton6", MainWords::tr("Anadir Dispositivos                  "),
         "list-add", QStyle::SP_FileDialogNewFolder, &TForm1::SpeedButton6Click},
        {&SpeedButton7, "SpeedButton7", MainWords::tr("Recalibration"), "preferences-system",
         QStyle::SP_BrowserReload, &TForm1::SpeedButton7Click},
        {&SpeedButton8, "SpeedButton8", MainWords::tr("About"), "help-about",
         QStyle::SP_MessageBoxQuestion, &TForm1::SpeedButton8Click},
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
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

    AddConfigurationButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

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

    // The other screens, in their order, each created once and kept.
    Form2 = new TForm2(link, messages, this);
    Form3 = new TForm3(link, messages, this);
    Form4 = new TForm4(link, messages, this);
    Form5 = new TForm5(link, messages, this);
    Form6 = new TForm6(link, messages, this);
    Form7 = new TForm7(link, messages, this);
    Form8 = new TForm8(link, messages, this);
    Form9 = new TForm9(link, messages, this);
    Form10 = new TForm10(this, std::move(about));
    Form2->SetCommChangeScreen(Form3);

    // The traffic monitor: a window of its own, with no owner, so that it stays usable beside a
    // screen; it goes with the main window.
    auto* monitorButton = AddMenuButton(layout, "MonitorButton", MainWords::tr("Monitor"),
                                        "utilities-system-monitor", QStyle::SP_FileDialogInfoView);
    monitorButton->setToolTip(MainWords::tr("Todas las tramas de la línea (Ctrl+M)"));
    connect(monitorButton, &QPushButton::clicked, this, &TForm1::MonitorClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
            &TForm1::MonitorClick);
    // The commissioning report, with the live values' chart when they have drawn one.
    connect(AddMenuButton(layout, "reportButton", MainWords::tr("Informe…"), "document-print",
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
                dialog->show();
                dialog->raise();
            });
    AddLanguageButton(layout);
    connect(this, &TForm1::closed, this, [this] {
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

TForm1::~TForm1() {
    StopJobs();          // no job may tell the window or the monitor anything once they go
    delete liveValues_;  // stops its polls before the link's journal and monitor go
    link_.journal.changed = nullptr;
    delete monitor_;
}

void TForm1::StopJobs() {
    if (findPanel_ && findPanel_->Searching()) static_cast<QDialog*>(findPanel_)->reject();
    if (saveConfiguration_) saveConfiguration_->StopJob();
    if (loadConfiguration_) loadConfiguration_->StopJob();
}

QPushButton* TForm1::AddMenuButton(QLayout* layout, const char* name, const QString& caption,
                                   const char* icon, QStyle::StandardPixmap fallback) {
    QPushButton* button = MakeSpeedButton(this, QString::fromLatin1(name), caption,
                                          ButtonIcon(QString::fromLatin1(icon), fallback));
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    layout->addWidget(button);
    return button;
}

void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void TForm1::FormCreate() {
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
void TForm1::AddConfigurationButtons(QLayout* layout) {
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
        void (TForm1::*handler)();
    } buttons[] = {
        {&findPanelButton, "findPanelButton", MainWords::tr("Buscar panel"), "edit-find",
         QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_F),
         &TForm1::FindPanelClick},
        {&saveButton, "saveButton", MainWords::tr("Guardar configuración"), "document-save",
         QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S),
         &TForm1::SaveConfigurationClick},
        {&loadButton, "loadButton", MainWords::tr("Cargar configuración"), "document-open",
         QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O),
         &TForm1::LoadConfigurationClick},
        {&liveButton, "liveButton", MainWords::tr("Valores en vivo"), "office-chart-line",
         QStyle::SP_MediaPlay, QKeySequence(Qt::CTRL | Qt::Key_L), &TForm1::LiveValuesClick},
    };
    for (const auto& b : buttons) {
        *b.button = AddMenuButton(layout, b.name, b.caption, b.icon, b.fallback);
        (*b.button)->setToolTip(b.key.toString(QKeySequence::NativeText));
        connect(*b.button, &QPushButton::clicked, this, b.handler);
        auto* shortcut = new QShortcut(b.key, this);
        connect(shortcut, &QShortcut::activated, *b.button, &QPushButton::click);
    }
}

void TForm1::AddLanguageButton(QLayout* layout) {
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

void TForm1::ChooseLanguage(Language language) {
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
FindPanelDialog* TForm1::FindPanel() {
    if (!findPanel_) findPanel_ = new FindPanelDialog(link_, messages_, this);
    return findPanel_;
}

SaveConfigurationDialog* TForm1::SaveConfiguration() {
    if (!saveConfiguration_)
        saveConfiguration_ = new SaveConfigurationDialog(link_, messages_, *fileDialogs_, this);
    return saveConfiguration_;
}

LoadConfigurationDialog* TForm1::LoadConfiguration() {
    if (!loadConfiguration_)
        loadConfiguration_ = new LoadConfigurationDialog(link_, messages_, *fileDialogs_, this);
    return loadConfiguration_;
}

MonitorWindow* TForm1::Monitor() {
    if (!monitor_) monitor_ = new MonitorWindow(link_, messages_);
    return monitor_;
}

LiveValuesWindow* TForm1::LiveValues() {
    if (!liveValues_) {
        liveValues_ = new LiveValuesWindow(link_, messages_, settingsFile);
        connect(liveValues_, &LiveValuesWindow::noteChanged, this, &TForm1::ShowLinkState);
    }
    return liveValues_;
}

void TForm1::LiveValuesClick() {
    LiveValuesWindow* live = LiveValues();
    live->show();
    live->raise();
    live->activateWindow();
}

void TForm1::FindPanelClick() {
    ShowModally(FindPanel());
}
void TForm1::SaveConfigurationClick() {
    ShowModally(SaveConfiguration());
}
void TForm1::LoadConfigurationClick() {
    ShowModally(LoadConfiguration());
}

void TForm1::MonitorClick() {
    MonitorWindow* monitor = Monitor();
    monitor->show();
    monitor->raise();
    monitor->activateWindow();
}

void TForm1::SpeedButton4Click() {
    ShowModally(Form2);
}
void TForm1::SpeedButton1Click() {
    ShowModally(Form4);
}
void TForm1::SpeedButton2Click() {
    ShowModally(Form5);
}
void TForm1::SpeedButton3Click() {
    ShowModally(Form6);
}
void TForm1::SpeedButton5Click() {
    ShowModally(Form7);
}
void TForm1::SpeedButton6Click() {
    ShowModally(Form8);
}
void TForm1::SpeedButton7Click() {
    ShowModally(Form9);
}
void TForm1::SpeedButton8Click() {
    ShowModally(Form10);
}

}  // namespace hb27
