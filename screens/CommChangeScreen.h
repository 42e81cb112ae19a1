#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/exchange/Link.h"
#include "ui/Messages.h"

namespace hb27 {

// Panel communication change: writes the panel's new address, frame format and speed, once at the
// PC's current line settings and once at the new ones, and switches the PC over.
class CommChangeScreen : public QDialog {
    Q_OBJECT
public:
    explicit CommChangeScreen(Link& link, Messages& messages, QWidget* parent = nullptr);

    // Register 4002 codes: list position ↔ speed code, speed code → baudIndex.
    static int SpeedCodeOfPosition(int position);
    static int PositionOfSpeedCode(int code);
    static int BaudIndexOfSpeedCode(int code);

    bool StorePanelCommSettings();

    QComboBox* frameFormatList;  // frame format
    QComboBox* speedList;        // speed
    QLineEdit* addressEdit;      // address
    QLabel* ResultLabel;         // whether the panel answered at its new settings
    QPushButton* changeButton;
    QPushButton* cancelButton;

public slots:
    void FormShow();
    void Change();
    void Cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // After the change: whether the panel answers at its new settings, told in ResultLabel, and
    // the offer to take a new address into the connection settings.
    void CheckChange();
    // Says that the port's line cannot follow a new format or speed, and what to use instead.
    void RefuseFixedLine();

    Link& link_;
    Messages& messages_;
};

}  // namespace hb27
