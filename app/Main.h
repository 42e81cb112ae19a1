#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <memory>

#include "app/Informacje.h"
#include "lang/Language.h"
#include "link/Modbus.h"
#include "ui/Messages.h"

class QDialog;

namespace hb27 {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class FindPanelDialog;
class SaveConfigurationDialog;
class LoadConfigurationDialog;
class FileDialogs;
class MonitorWindow;
class LiveValuesWindow;

// The connection in use and the outcome of the last exchange with its time, as the main window's
// status line shows them: "COM 1 /dev/ttyUSB0 · 19200 8e1 · dirección 5 · leído 19:29:55 ✓". An
// outcome of another connection (the settings changed since, or a panel asked at another address)
// says where it happened: "... · dirección 7 · leído 19:29:55 ✓ (en COM 1 · 9600 8n2 · dirección
// 5)".
QString LinkStateText(const Link& link);

// The main menu: sets the start values of the link and opens every other screen.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate, then creates the other screens in their order; they live as long as this.
    TForm1(Link& link, Messages& messages, AboutSettings about = {});
    ~TForm1() override;

    TForm2* Form2;
    TForm3* Form3;
    TForm4* Form4;
    TForm5* Form5;
    TForm6* Form6;
    TForm7* Form7;
    TForm8* Form8;
    TForm9* Form9;
    TForm10* Form10;

    QPushButton* SpeedButton4;  // connection settings
    QPushButton* SpeedButton1;  // display lines
    QPushButton* SpeedButton2;  // date and time
    QPushButton* SpeedButton3;  // brightness
    QPushButton* SpeedButton5;  // status
    QPushButton* SpeedButton6;  // slave devices
    QPushButton* SpeedButton7;  // recalibration
    QPushButton* SpeedButton8;  // about
    QLabel* StatusLine;         // LinkStateText, kept up to date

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
    // Where windows remember the user's choices (hb27.conf); empty: nothing is remembered.
    QString settingsFile;

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void FindPanelClick();
    void SaveConfigurationClick();
    void LoadConfigurationClick();
    void MonitorClick();
    // The operator chose `language` for the windows: said in that language, the choice takes
    // effect at the next start.
    void ChooseLanguage(Language language);
    void LiveValuesClick();

signals:
    // The language chosen, for the program to keep for the next start.
    void languageChosen(Language language);
    // The main window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void AddConfigurationButtons(QLayout* layout);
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
};

}  // namespace hb27
