#pragma once
// "Sitio": the panels a site file names (site/SiteFile.h), bus by bus, each with its state read
// in one pass (jobs/SiteCheck.h): whether it answers, the fault flags set, the meters whose
// communication failed, how far its clock is from the PC's. The buses are read in parallel, each
// on a link of its own (the program's port is let go meanwhile, its line held), the panels of a
// bus one after the other. The panel the operator picks becomes the connection of every screen:
// the dialog says which (panelChosen), the main window sets it as the connection settings would.

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <vector>

#include "dialogs/JobWidgets.h"
#include "jobs/SiteCheck.h"
#include "site/SiteFile.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

namespace hb27 {

// A panel of a site, as the connection takes it.
struct SitePanelChoice {
    QString site;   // the site's name
    QString bus;    // its bus's name
    QString panel;  // its own name
    QString port;   // the bus's port: a device path or a network port's name
    std::uint8_t formatIndex = 1;
    std::uint8_t baudIndex = 2;
    int address = 1;
};

class SiteDialog : public JobDialog {
    Q_OBJECT
public:
    // `settingsFile` keeps the folder the last site file came from; empty: for this run only.
    SiteDialog(Link& link, Messages& messages, FileDialogs& files, QString settingsFile,
               QWidget* parent = nullptr);
    ~SiteDialog() override;  // stops a pass and waits for it

    // Asks for a site file, from the folder the last one came from, and opens it; false when the
    // operator cancelled or the file was refused.
    bool ChooseFile();
    // Opens the site file: its panels listed, their pass started. A file with a mistake is
    // refused in a box naming its line and column, and the list stays as it was.
    bool OpenFile(const QString& path);
    // The panels read again, in one pass.
    void Check();

    const site::Site& Site() const { return *site_; }
    bool Checking() const { return Working(); }

    // The columns of the list.
    enum Column {
        BusColumn,
        PanelColumn,
        AddressColumn,
        NotesColumn,
        StateColumn,
        FaultsColumn,
        MetersColumn,
        ClockColumn,
        ColumnCount
    };

    QLabel* siteLabel;      // the site's name and its file
    QTableView* panelList;  // a row a panel, in the file's order
    QStandardItemModel* model;
    QPushButton* openButton;   // another site file
    QPushButton* checkButton;  // read again
    QPushButton* useButton;    // "Usar este panel"

signals:
    // The operator chose a panel for the connection.
    void panelChosen(const SitePanelChoice& choice);

public slots:
    void UsePanel();

private:
    void Fill();
    void SetChecking(bool checking);
    // One panel's outcome on its row; the texts are made on the bus's thread.
    struct RowTexts {
        int row;
        QStringList cells;  // StateColumn..ClockColumn
        bool attention = false;
        bool done = true;  // false while its reads are under way
        bool answered = false;
    };
    RowTexts Texts(const jobs::SitePanelCheck& r) const;
    void Show(const RowTexts& texts);
    void OnEnded();
    int RowOf(int bus, int panel) const;

    Link& link_;
    Messages& messages_;
    FileDialogs& files_;
    QString settingsFile_;
    QString folder_;  // for this run, when no settings file keeps it
    QString path_;
    std::shared_ptr<const site::Site> site_;
    std::vector<int> firstRow_;  // each bus's first row
    int done_ = 0, answered_ = 0, attention_ = 0;
    bool wasOpen_ = false;
};

}  // namespace hb27
