#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/AboutWindow.h"
#include "lang/Language.h"
#include "link/exchange/Link.h"
#include "ui/Messages.h"

class QDialog;

namespace hb27 {

class ConnectionDialog;
class CommChangeScreen;
class DisplayLinesScreen;
class DateTimeScreen;
class BrightnessScreen;
class StatusScreen;
class SlaveDevicesScreen;
class RecalibrationScreen;
class FindPanelDialog;
class SaveConfigurationDialog;
class LoadConfigurationDialog;
class FileDialogs;
class MonitorWindow;
class LiveValuesWindow;
class SiteDialog;
struct SitePanelChoice;
class LineDoctorDialog;

// The connection in use and the outcome of the last exchange with its time, as the main window's
// status line shows them: "COM 1 /dev/ttyUSB0 · 19200 8e1 · dirección 5 · leído 19:29:55 ✓". An
// outcome of another connection (the settings changed since, or a panel asked at another address)
// says where it happened: "... · dirección 7 · leído 19:29:55 ✓ (en COM 1 · 9600 8n2 · dirección
// 5)".
QString LinkStateText(const Link& link);

// The main menu: sets the start values of the link and opens every other screen.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate, then creates the other screens in their order; they live as long as this.
    MainWindow(Link& link, Messages& messages, AboutSettings about = {});
    ~MainWindow() override;

    ConnectionDialog* connectionDialog;
    CommChangeScreen* commChangeScreen;
    DisplayLinesScreen* displayLinesScreen;
    DateTimeScreen* dateTimeScreen;
    BrightnessScreen* brightnessScreen;
    StatusScreen* statusScreen;
    SlaveDevicesScreen* slaveDevicesScreen;
    RecalibrationScreen* recalibrationScreen;
    AboutWindow* aboutWindow;

    QPushButton* connectionButton;     // connection settings
    QPushButton* displayLinesButton;   // display lines
    QPushButton* dateTimeButton;       // date and time
    QPushButton* brightnessButton;     // brightness
    QPushButton* statusButton;         // status
    QPushButton* slaveDevicesButton;   // slave devices
    QPushButton* recalibrationButton;  // recalibration
    QPushButton* aboutButton;          // about
    QLabel* StatusLine;                // LinkStateText, kept up to date

    // Finding a panel, saving and loading its configuration, and the traffic monitor: windows of
    // their own, built when first opened.
    FindPanelDialog* FindPanel();
    SaveConfigurationDialog* SaveConfiguration();
    LoadConfigurationDialog* LoadConfiguration();
    MonitorWindow* Monitor();
    // The live values: a window of its own like the monitor, built when first opened.
    LiveValuesWindow* LiveValues();
    QPushButton* findPanelButton;
    QPushButton* saveButton;
    QPushButton* loadButton;
    // "Idioma / Language": the language of the next start, from a menu of the languages, each
    // named in its own language.
    QPushButton* languageButton;
    QPushButton* liveButton;
    // "Sitio…": a site file's panels and their state; the one picked becomes the connection, and
    // the status line names it ("Estación Norte · anden-2 · COM 1 ...") until the connection is
    // changed by other means.
    SiteDialog* Site();
    QPushButton* siteButton;
    // The line doctor ("Diagnóstico de la línea"), beside the monitor and the report; the boxes of
    // a failed exchange offer it too. Built when first opened.
    LineDoctorDialog* LineDoctor();
    QPushButton* doctorButton;
    // Where windows remember the user's choices (hb27.conf); empty: nothing is remembered.
    QString settingsFile;
    // Where the file dialogs come from (tests answer them); before a window that asks for a file
    // is first opened.
    void SetFileDialogs(std::unique_ptr<FileDialogs> dialogs);

public slots:
    void OpenDisplayLines();
    void OpenDateTime();
    void OpenBrightness();
    void OpenConnectionSettings();
    void OpenStatus();
    void OpenSlaveDevices();
    void OpenRecalibration();
    void OpenAbout();
    void FindPanelClick();
    void SaveConfigurationClick();
    void LoadConfigurationClick();
    void MonitorClick();
    // The operator chose `language` for the windows: said in that language, the choice takes
    // effect at the next start.
    void ChooseLanguage(Language language);
    void LiveValuesClick();
    // Asks for a site file and shows its panels.
    void SiteClick();
    // The connection set to a site's panel, named on the status line.
    void UseSitePanel(const SitePanelChoice& choice);
    // Opens the line doctor's window; `start`: its run starts at once (the offer of an error box).
    void OpenLineDoctor(bool start = false);

signals:
    // The language chosen, for the program to keep for the next start.
    void languageChosen(Language language);
    // The main window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // The constructor's steps: the screens' buttons, the screens themselves (in their order,
    // each created once and kept), the tools' buttons.
    void AddScreenButtons(QVBoxLayout* layout);
    void CreateScreens(AboutSettings about);
    void AddToolButtons(QVBoxLayout* layout);
    void AddConfigurationButtons(QLayout* layout);
    void AddSiteButton(QLayout* layout);
    void AddLanguageButton(QLayout* layout);
    QPushButton* AddMenuButton(QLayout* layout, const char* name, const QString& caption,
                               const char* icon, QStyle::StandardPixmap fallback);
    void ShowLinkState();
    // Stops the find, save and load jobs that run, and waits until they have.
    void StopJobs();
    void ShowModally(QDialog* screen);

    Link& link_;
    Messages& messages_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    FindPanelDialog* findPanel_ = nullptr;
    SaveConfigurationDialog* saveConfiguration_ = nullptr;
    LoadConfigurationDialog* loadConfiguration_ = nullptr;
    MonitorWindow* monitor_ = nullptr;        // no owner: it stays usable beside a modal screen
    LiveValuesWindow* liveValues_ = nullptr;  // likewise
    SiteDialog* site_ = nullptr;
    // The site's panel the connection was set to, and the connection as it was set then: the
    // name goes as soon as the connection is another.
    struct SiteConnection {
        QString site, panel;
        LinkSettings settings;
        std::string path;
    };
    std::optional<SiteConnection> siteConnection_;
    LineDoctorDialog* lineDoctor_ = nullptr;
};

}  // namespace hb27
