#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QPushButton;

namespace hb27 {

struct Link;
class Messages;

// Status screen: the panel's own fault flags and its slave meters' error flags (registers 4029
// and 4030) as check boxes; the operator unticks what is dealt with and writes them back.
class StatusScreen : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPanelStatus = 4029;   // CheckBox1..CheckBox8
    static constexpr int kDeviceStatus = 4030;  // CheckBox9..CheckBox19

    // Which flag each box shows: CheckBox<i + 1> is row i.
    struct Flag {
        int reg;
        std::uint16_t mask;
        bool locked;  // ticked but never enabled, so the operator cannot untick it
        const char* caption;
    };
    static const std::array<Flag, 19> Flags;

    StatusScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Ticks the boxes of the set flags and enables those the operator may untick.
    void ShowStatus();
    // Builds both registers from the ticks alone; bits that no box shows become 0.
    void StoreStatus();

public slots:
    void FormShow();
    void WriteAndClose();  // "Cerrar"
    void Read();           // "Leer"

protected:
    void showEvent(QShowEvent* event) override;

private:
    Link& link_;
    Messages& messages_;

    std::array<QCheckBox*, 19> boxes_{};
    QPushButton* closeButton;
    QPushButton* readButton;
};

}  // namespace hb27
