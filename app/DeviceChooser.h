#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "ports/PortDirectory.h"
#include "ui/Messages.h"

namespace hb27 {

// Device chooser: binds a "COM n" to one of the serial devices present, to any path typed in
// (a pty, a symbolic link, a device server's tty), or to a port behind the network (a serial
// device server in raw TCP or RFC 2217, a Modbus TCP gateway: kind, host and TCP port). The
// choice is remembered between runs.
class DeviceChooser : public QDialog {
    Q_OBJECT
public:
    // `link`, when given, lends its waiter and line to "Probar" (a connection tried now).
    DeviceChooser(PortDirectory& directory, Messages& messages, Link* link = nullptr,
                  QWidget* parent = nullptr);

    // The COM n to choose for (0 is COM 1): lists the devices afresh and marks the one it opens
    // now.
    void SetPort(int portIndex);
    int Port() const { return portIndex_; }

    // The devices as listed last.
    const QList<SerialDevice>& Devices() const { return devices_; }

    QLabel* noteLabel;           // which COM n, and a word when HB27_COMn overrides the choice
    QTreeWidget* deviceList;     // the devices present
    QLineEdit* pathEdit;         // the path (or network name) to bind
    QGroupBox* networkGroup;     // checked: the port is behind the network
    QComboBox* netKindList;      // its kind: raw TCP, RFC 2217, Modbus TCP
    QLineEdit* hostEdit;         // the server's host name or address
    QSpinBox* tcpPortBox;        // its TCP port (502 for Modbus TCP unless told)
    QPushButton* tryButton;      // try the connection now
    QPushButton* refreshButton;  // refresh
    QPushButton* acceptButton;   // accept
    QPushButton* defaultButton;  // back to the default
    QPushButton* cancelButton;   // cancel

public slots:
    void Refresh();         // "Actualizar"
    void AcceptPath();      // "Aceptar": binds the path in the field
    void ForgetChoice();    // "Por defecto": removes the binding
    void DeviceSelected();  // a device picked: its path into the field
    void NetworkChange();   // the network fields changed: their name into the field
    void NetKindChanged();  // another kind: its usual TCP port where it has one
    void TryServer();       // "Probar": connects now and says how it went

    // The network fields from a name (unchecked for a device path).
    void ShowNetworkName(const QString& name);

private:
    // The network entry: its kind, server and TCP port, and the button that tries them.
    void BuildNetworkGroup();
    void ConnectControls();
    void FillList(const QString& select);

    PortDirectory& directory_;
    Messages& messages_;
    Link* link_;
    int portIndex_ = 0;
    QList<SerialDevice> devices_;
};

}  // namespace hb27
