#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ports/PortDirectory.h"
#include "ui/Messages.h"

namespace hb27 {

// Device chooser: binds a "COM n" to one of the serial devices present, or to any path typed in
// (a pty, a symbolic link, a device server's tty). The choice is remembered between runs.
class DeviceChooser : public QDialog {
    Q_OBJECT
public:
    DeviceChooser(PortDirectory& directory, Messages& messages, QWidget* parent = nullptr);

    // The COM n to choose for (0 is COM 1): lists the devices afresh and marks the one it opens
    // now.
    void SetPort(int portIndex);
    int Port() const { return portIndex_; }

    // The devices as listed last.
    const QList<SerialDevice>& Devices() const { return devices_; }

    QLabel* Label1;             // which COM n, and a word when HB27_COMn overrides the choice
    QTreeWidget* TreeView1;     // the devices present
    QLineEdit* Edit1;           // the path to bind
    QPushButton* SpeedButton1;  // refresh
    QPushButton* SpeedButton2;  // accept
    QPushButton* SpeedButton3;  // back to the default
    QPushButton* SpeedButton4;  // cancel

public slots:
    void SpeedButton1Click();  // "Actualizar"
    void SpeedButton2Click();  // "Aceptar": binds the path in the field
    void SpeedButton3Click();  // "Por defecto": removes the binding
    void TreeView1Change();    // a device picked: its path into the field

private:
    void FillList(const QString& select);

    PortDirectory& directory_;
    Messages& messages_;
    int portIndex_ = 0;
    QList<SerialDevice> devices_;
};

}  // namespace hb27
