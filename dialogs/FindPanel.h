#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <chrono>
#include <vector>

#include "dialogs/JobWidgets.h"
#include "link/exchange/Link.h"
#include "link/exchange/Scan.h"
#include "ui/Messages.h"

namespace hb27 {

// "Buscar panel": finds a panel whose address, speed or format is not known by probing every
// address at each speed and format asked for, and sets the connection settings to the one the
// operator picks. The probes run as the dialog's job, on a link of their own on the same port
// (the program's port is closed meanwhile), so the window keeps answering. Unlike saving and
// loading, closing the window stops a search rather than waiting for it.
class FindPanelDialog : public JobDialog {
    Q_OBJECT
public:
    FindPanelDialog(Link& link, Messages& messages, QWidget* parent = nullptr);
    ~FindPanelDialog() override;  // stops a search and waits for it

    struct Found {
        int portIndex;
        int address;
        ScanSetting setting;
    };
    const std::vector<Found>& FoundPanels() const { return found_; }
    bool Searching() const { return Working(); }

    // Time a panel has to start its reply to a probe (tests may lengthen it).
    std::chrono::milliseconds answerBudget = kScanAnswerBudget;

    QComboBox* portList;
    QSpinBox* firstAddress;
    QSpinBox* lastAddress;
    std::array<QCheckBox*, 8> baudBoxes;    // by baudIndex
    std::array<QCheckBox*, 4> formatBoxes;  // by frameFormatIndex
    QPushButton* allBaudsButton;
    QPushButton* allFormatsButton;
    QCheckBox* keepSearching;  // go on after the first panel
    QListWidget* foundList;
    QPushButton* searchButton;
    QPushButton* useButton;

public slots:
    void Search();
    void UsePanel();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    struct Plan {
        int portIndex;
        std::vector<ScanSetting> settings;
        std::vector<int> addresses;
        bool stopAtFirst;
        std::chrono::milliseconds budget;
    };
    struct Ending {
        QString state;
        QString failure;
        bool complete = false;
    };
    Ending Run(const Plan& plan);
    void OnProgress(int done, int address, ScanSetting setting, double secondsLeft);
    void OnFound(const Found& panel);
    void OnEnded(const Ending& ending);
    void SetSearching(bool searching);
    void FillFromLink();

    Link& link_;
    Messages& messages_;
    bool wasOpen_ = false;
    std::vector<Found> found_;
};

}  // namespace hb27
