#pragma once
// The traffic monitor: every frame the tool sends and takes in, live, with its bytes and what
// they say. A window of its own beside the screens; it watches the line only while it is open.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "link/exchange/FrameObserver.h"
#include "monitor/FrameTableModel.h"
#include "ui/Messages.h"

namespace hb27 {

struct Link;

class MonitorWindow final : public QWidget, public FrameObserver {
    Q_OBJECT
public:
    static constexpr int kDefaultRowLimit = 20000;

    MonitorWindow(Link& link, Messages& messages, QWidget* parent = nullptr);
    ~MonitorWindow() override;

    // From the link, after each exchange: kept and shown at the next turn of the event loop.
    void FrameSeen(const FrameRecord& record) override;

    // The lines shown (filtered, in order), as copied and saved.
    QStringList ShownLines() const;
    // Writes the lines shown to a file; false with the reason when it cannot.
    bool SaveTo(const QString& path, QString* error = nullptr);
    // Asks where to save; the standard file dialog unless a test puts something else in.
    std::function<QString(QWidget*)> chooseSaveFile;

    QTableView* FrameTable;
    QPushButton* PauseButton;
    QPushButton* ClearButton;
    QPushButton* CopyButton;
    QPushButton* SaveButton;
    QComboBox* BlockFilter;
    QSpinBox* RowLimit;
    QLabel* Summary;
    QPlainTextEdit* Detail;  // the selected frame in full: bytes and what they say

public slots:
    void PauseButtonClick(bool paused);
    void ClearButtonClick();
    void CopyButtonClick();
    void SaveButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Flush();
    // The records told since the last turn, into incoming_ (on the window's thread).
    void TakeArrived();
    // Stops watching the line, when this is the one watching.
    void Unwatch();
    void UpdateSummary();
    void ShowDetail();

    Link& link_;
    Messages& messages_;
    FrameTableModel model_;
    QSortFilterProxyModel filter_;
    std::mutex arrivedMutex_;
    std::vector<FrameRecord> arrived_;   // told on any thread, not yet taken on the window's
    std::vector<FrameRecord> incoming_;  // seen, not yet in the table (paused or not yet shown)
    QTimer flushTimer_;
};

}  // namespace hb27
