#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "link/exchange/Link.h"
#include "ports/EchoChoices.h"
#include "ports/PortDirectory.h"
#include "ui/Messages.h"

namespace hb27 {

class DeviceChooser;

// Connection settings: which port, frame format and speed the PC uses, and the panel's address.
// Beside the port, the device it opens, why, and what stands in the way of opening it.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(Link& link, Messages& messages, QWidget* parent = nullptr);
    ~ConnectionDialog() override;

    // Where the devices and the operator's choices come from; the link then opens what it says.
    // Until one is set, no device is listed and choices last for this run.
    void SetPortDirectory(PortDirectory* directory);
    DeviceChooser* Chooser();

    // The window "Enviar parámetros" opens after applying (the communication change screen).
    void SetCommChangeScreen(QWidget* screen) { commChange_ = screen; }

    bool ApplyConnectionSettings();

    // The connection set by the port's name (a device path or a network port's name), as if
    // chosen here: a COM n that opens that port already is taken, else the COM n in use (or the
    // first that no HB27_COMn names) is bound to it, as the device chooser binds one; then the
    // format, speed and address go in as if entered here and applied. False, with a box saying
    // why, when no COM n can lead there.
    bool SetConnection(const QString& port, std::uint8_t formatIndex, std::uint8_t baudIndex,
                       int address);
    // Where the echo choice of each device is kept (hb27.conf); the link takes the one of the
    // device its port opens now. Until one is set, choices last for this run.
    void SetSettingsFile(const QString& file);
    // The link's echo dropping as it is now (the line doctor's fix), remembered for the device
    // its port opens, and shown when the window is open.
    void RememberDropEcho();

    QComboBox* portList;         // port
    QComboBox* frameFormatList;  // frame format
    QComboBox* speedList;        // speed
    QLineEdit* addressEdit;      // panel address
    QPushButton* sendParametersButton;
    QPushButton* closeButton;
    QPushButton* chooseDeviceButton;  // "…": the device chooser
    QLabel* deviceLabel;              // the device the chosen port opens, and the rule that says so
    QLabel* obstacleLabel;            // why it cannot be opened, when something is seen
    QCheckBox* dropEchoBox;           // "Suprimir eco del adaptador", per device

public slots:
    void FormShow();
    void ApplyAndClose();
    void ChooseDevice();
    void SendParameters();
    // deviceLabel, obstacleLabel and the ports' tooltips anew, from the devices listed last.
    void ShowDevice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    void ChooserAccepted();
    // The COM n that leads to `port` once SetConnection is done with it; -1 when none can.
    int PortIndexFor(const std::string& port);
    // The device `portIndex` opens, as the echo choices know it.
    QString DeviceOf(int portIndex) const;
    // The link's echo dropping from the choice of the device its port opens now.
    void TakeRememberedEcho();

    Link& link_;
    Messages& messages_;
    QWidget* commChange_ = nullptr;
    std::unique_ptr<DeviceSource> noDevices_;
    PortBindings runBindings_;
    std::unique_ptr<PortDirectory> ownDirectory_;
    PortDirectory* directory_ = nullptr;
    DeviceChooser* chooser_ = nullptr;
    QList<SerialDevice> devices_;
    EchoChoices echoChoices_;
};

}  // namespace hb27
