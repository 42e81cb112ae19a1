#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "link/Modbus.h"
#include "link/Scan.h"
#include "ui/Messages.h"

namespace hb27 {

// "Buscar panel": finds a panel whose address, speed or format is not known by probing every
// address at each speed and format asked for, and sets the connection settings to the one the
// operator picks. The probes run on a thread of their own with a link of their own on the same
// port (the program's port is closed meanwhile), so the window keeps answering.
class FindPanelDialog : public QDialog {
    Q_OBJECT
public:
    FindPanelDialog(Link& link, Messages& messages, QWidget* parent = nullptr);
    ~FindPanelDialog() override;  // stops a search and waits for its thread

    struct Found {
        int portIndex;
        int address;
        ScanSetting setting;
    };
    const std::vector<Found>& FoundPanels() const { return found_; }
    bool Searching() const { return worker_.joinable() && !finished_; }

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
    QProgressBar* progress;
    QLabel* stateLabel;
    QListWidget* foundList;
    QPushButton* searchButton;
    QPushButton* cancelButton;
    QPushButton* useButton;
    QPushButton* closeButton;

public slots:
    void Search();
    void Cancel();
    void UsePanel();

signals:
    // A search has ended (done, cancelled or failed).
    void searchEnded();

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
    void Run(Plan plan);
    void OnProgress(int done, int address, ScanSetting setting, double secondsLeft);
    void OnFound(const Found& panel);
    void OnEnded(const QString& state, const QString& failure, bool complete);
    void Join();
    void SetSearching(bool searching);
    void FillFromLink();

    Link& link_;
    Messages& messages_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool finished_ = true;
    bool wasOpen_ = false;
    std::vector<Found> found_;
};

}  // namespace hb27
