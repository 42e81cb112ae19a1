/*
 * Lets the operator decide what one COM n opens and stores the answer with directory_.Bind.
 * Everything meets in pathEdit: a selected row and the network fields write their result there,
 * typed text is spread back over the network fields, and AcceptPath and TryServer read nothing
 * else. Because the copying runs both ways, signal blockers and the choice of signals keep one
 * change from setting off the next. SetPort has to be called before the dialog is shown, as it
 * sets the port, the device list and the first path.
 */
#include "app/DeviceChooser.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "link/exchange/Link.h"
#include "ui/PortTexts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct DeviceChooserWords {
    Q_DECLARE_TR_FUNCTIONS(DeviceChooserWords)
};
}  // namespace
namespace {

// The order must match the header labels given in the constructor; kColumns is the number of
// columns, not a column.
enum Column { kPath, kKernelName, kDescription, kMaker, kSerial, kColumns };

// The kinds of network port in the order of the kind field.
constexpr PortKind kNetKinds[] = {PortKind::RawTcp, PortKind::Rfc2217, PortKind::ModbusTcp};

// The reverse of kNetKinds[row]: PortKind::ModbusTcp gives 2. A kind outside the table gives row
// 0, so the result can always be used as a row.
int KindRow(PortKind kind) {
    for (int i = 0; i < static_cast<int>(std::size(kNetKinds)); ++i)
        if (kNetKinds[i] == kind) return i;
    return 0;
}

}  // namespace

// Makes the group and its fields but connects nothing. It has to run before the layout takes
// networkGroup and before ConnectControls.
void DeviceChooser::BuildNetworkGroup() {
    networkGroup = new QGroupBox(
        DeviceChooserWords::tr("Por la red (servidor de puertos serie o pasarela Modbus TCP)"),
        this);
    networkGroup->setObjectName(QStringLiteral("GroupBox1"));
    networkGroup->setCheckable(true);
    // An unchecked group box keeps its contents disabled, so the fields can be used only once the
    // network is chosen.
    networkGroup->setChecked(false);
    netKindList = new QComboBox(networkGroup);
    netKindList->setObjectName(QStringLiteral("ComboBox1"));
    // Rows are added in the order of kNetKinds, because NetKindChanged and NetworkChange use the
    // selected row as an index into that table.
    for (PortKind kind : kNetKinds) {
        netKindList->addItem(
            QStringLiteral("%1 (%2)").arg(NetKindText(kind), QLatin1String(PortScheme(kind))));
    }
    netKindList->setItemData(
        KindRow(PortKind::Rfc2217),
        DeviceChooserWords::tr("El PC ajusta la velocidad y el formato del servidor"),
        Qt::ToolTipRole);
    hostEdit = MakeEdit(networkGroup, QStringLiteral("Edit2"), 200);
    hostEdit->setPlaceholderText(DeviceChooserWords::tr("192.168.1.50, armario-3.planta.local"));
    tcpPortBox = new QSpinBox(networkGroup);
    tcpPortBox->setObjectName(QStringLiteral("SpinEdit1"));
    // 0 stands for "no port given": as the lowest value it is shown with the special text below
    // instead of a number. The upper end is the largest TCP port and still fits 16 bits.
    tcpPortBox->setRange(0, 65535);
    tcpPortBox->setSpecialValueText(QStringLiteral("—"));
    tryButton = MakeSpeedButton(
        networkGroup, QStringLiteral("SpeedButton5"), DeviceChooserWords::tr("Probar"),
        ButtonIcon(QStringLiteral("network-wired"), QStyle::SP_DriveNetIcon));
    tryButton->setToolTip(DeviceChooserWords::tr("Conecta ahora con el servidor y dice cómo fue"));
    auto* network = new QFormLayout(networkGroup);
    network->addRow(MakeLabel(networkGroup, QStringLiteral("Label3"),
                              DeviceChooserWords::tr("Tipo"), netKindList),
                    netKindList);
    network->addRow(MakeLabel(networkGroup, QStringLiteral("Label4"),
                              DeviceChooserWords::tr("Servidor"), hostEdit),
                    hostEdit);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(tcpPortBox);
    portRow->addStretch(1);
    portRow->addWidget(tryButton);
    network->addRow(MakeLabel(networkGroup, QStringLiteral("Label5"),
                              DeviceChooserWords::tr("Puerto TCP"), tcpPortBox),
                    portRow);
}

// For the two text fields textEdited is used, not textChanged: it reports typing but not setText,
// so the handlers can fill the fields without calling each other. The list, group, kind and port
// signals also come from changes made by code, so the handlers that set those widgets block them
// first.
void DeviceChooser::ConnectControls() {
    connect(refreshButton, &QPushButton::clicked, this, &DeviceChooser::Refresh);
    connect(acceptButton, &QPushButton::clicked, this, &DeviceChooser::AcceptPath);
    connect(defaultButton, &QPushButton::clicked, this, &DeviceChooser::ForgetChoice);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(deviceList, &QTreeWidget::itemSelectionChanged, this, &DeviceChooser::DeviceSelected);
    // By the time a row is activated it is selected as well, so DeviceSelected has already put its
    // path into pathEdit for AcceptPath to read.
    connect(deviceList, &QTreeWidget::itemActivated, this, &DeviceChooser::AcceptPath);
    connect(pathEdit, &QLineEdit::returnPressed, this, &DeviceChooser::AcceptPath);
    connect(pathEdit, &QLineEdit::textEdited, this, &DeviceChooser::ShowNetworkName);
    connect(networkGroup, &QGroupBox::toggled, this, &DeviceChooser::NetworkChange);
    connect(netKindList, &QComboBox::currentIndexChanged, this, &DeviceChooser::NetKindChanged);
    connect(hostEdit, &QLineEdit::textEdited, this, &DeviceChooser::NetworkChange);
    connect(tcpPortBox, &QSpinBox::valueChanged, this, &DeviceChooser::NetworkChange);
    connect(tryButton, &QPushButton::clicked, this, &DeviceChooser::TryServer);
}

// Only builds the screen: there is no port, device list or path until SetPort is called. The link
// may be null; TryServer then works with default settings.
DeviceChooser::DeviceChooser(PortDirectory& directory, Messages& messages, Link* link,
                             QWidget* parent)
    : QDialog(parent), directory_(directory), messages_(messages), link_(link) {
    setObjectName(QStringLiteral("DeviceChooser"));
    setWindowTitle(DeviceChooserWords::tr("Elegir dispositivo"));

    deviceList = new QTreeWidget(this);
    deviceList->setObjectName(QStringLiteral("TreeView1"));
    deviceList->setColumnCount(kColumns);
    deviceList->setHeaderLabels(
        {DeviceChooserWords::tr("Dispositivo"), DeviceChooserWords::tr("Puerto"),
         DeviceChooserWords::tr("Descripción"), DeviceChooserWords::tr("Fabricante"),
         DeviceChooserWords::tr("Número de serie")});
    deviceList->setRootIsDecorated(false);
    deviceList->setAllColumnsShowFocus(true);
    deviceList->setUniformRowHeights(true);
    deviceList->setMinimumSize(880, 160);
    deviceList->header()->setStretchLastSection(true);
    // The last column is left out because it stretches over the remaining width.
    for (int c = kPath; c < kColumns - 1; ++c) {
        deviceList->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    noteLabel = MakeLabel(this, QStringLiteral("Label1"), QString(), deviceList);
    noteLabel->setWordWrap(true);

    pathEdit = MakeEdit(this, QStringLiteral("Edit1"), 300);
    pathEdit->setPlaceholderText(DeviceChooserWords::tr(
        "/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1, rfc2217://host:7001"));
    auto* pathLabel =
        MakeLabel(this, QStringLiteral("Label2"), DeviceChooserWords::tr("Ruta"), pathEdit);

    refreshButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), DeviceChooserWords::tr("Actualizar"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    acceptButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), DeviceChooserWords::tr("Aceptar"),
                        ButtonIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    defaultButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton3"), DeviceChooserWords::tr("Por defecto"),
                        ButtonIcon(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    defaultButton->setToolTip(
        DeviceChooserWords::tr("Olvida lo elegido: el puerto vuelve a su regla"));
    cancelButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton4"), DeviceChooserWords::tr("Cancelar"),
                        ButtonIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));

    BuildNetworkGroup();

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(pathEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refreshButton);
    buttons->addStretch(1);
    buttons->addWidget(defaultButton);
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noteLabel);
    layout->addWidget(deviceList, 1);
    layout->addWidget(networkGroup);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    // Comes last because building already emits signals: the first item added to netKindList
    // changes its current index.
    ConnectControls();
}

// Prepares the dialog for one port and can be called again for another, since ConnectionDialog
// reuses the same chooser. The index counts from 0 and the texts from 1, so index 2 is shown as
// COM 3.
void DeviceChooser::SetPort(int portIndex) {
    portIndex_ = portIndex;
    const int n = portIndex + 1;
    setWindowTitle(DeviceChooserWords::tr("Dispositivo de COM %1").arg(n));
    QString text =
        DeviceChooserWords::tr("Dispositivos serie conectados; COM %1 abrirá el elegido.").arg(n);
    // Says beforehand that a choice made here can be stored yet have no effect while the variable
    // is set.
    if (!EnvironmentPortPath(static_cast<std::size_t>(portIndex)).empty()) {
        text +=
            DeviceChooserWords::tr(" Mientras la variable HB27_COM%1 esté definida, manda ella.")
                .arg(n);
    }
    noteLabel->setText(text);
    devices_ = directory_.Devices();
    const PortChoice now = directory_.Resolve(portIndex, devices_);
    const QString bound = directory_.Bound(portIndex);
    // A stored choice is shown even if the port resolves to something else at the moment, for
    // instance because of the variable; without one, the path the port opens now is the starting
    // point.
    pathEdit->setText(bound.isEmpty() ? now.path : bound);
    // Called by hand because setText does not emit textEdited, which is what normally brings the
    // network fields into line.
    ShowNetworkName(pathEdit->text());
    FillList(pathEdit->text());
    // With nothing stored there is no choice to forget.
    defaultButton->setEnabled(!bound.isEmpty());
}

// Fills the list anew and marks the device that FindDevice matches to the given path. Rows must
// stay in the order of devices_, as the other methods use the row number as an index into it.
void DeviceChooser::FillList(const QString& select) {
    // Clearing and marking rows would otherwise run DeviceSelected, which would replace the text
    // in pathEdit with the marked row's own path.
    const QSignalBlocker quiet(deviceList);
    deviceList->clear();
    const std::optional<SerialDevice> selected = FindDevice(devices_, select);
    for (const SerialDevice& d : devices_) {
        auto* item = new QTreeWidgetItem(deviceList);
        item->setText(kPath, d.path);
        item->setText(kKernelName, d.systemLocation);
        item->setText(kDescription, d.description);
        item->setText(kMaker, d.manufacturer);
        item->setText(kSerial, d.serialNumber);
        item->setToolTip(kPath, d.path);
        if (selected && selected->path == d.path) deviceList->setCurrentItem(item);
    }
    if (devices_.isEmpty()) {
        auto* item = new QTreeWidgetItem(deviceList);
        item->setText(kPath, DeviceChooserWords::tr("No se encontró ningún dispositivo serie."));
        // Without flags the row can be neither selected nor activated, so the message cannot be
        // taken for a device.
        item->setFlags(Qt::NoItemFlags);
    }
}

// Leaves pathEdit as it is; the typed path only decides which row is marked in the new list.
void DeviceChooser::Refresh() {
    devices_ = directory_.Devices();
    FillList(pathEdit->text());
}

void DeviceChooser::DeviceSelected() {
    const QList<QTreeWidgetItem*> selected = deviceList->selectedItems();
    if (selected.isEmpty()) return;
    const int row = deviceList->indexOfTopLevelItem(selected.first());
    // Keeps the message row of an empty list out: it is row 0 while devices_ has size 0.
    if (row >= 0 && row < devices_.size()) {
        pathEdit->setText(devices_[row].path);
        // A device path is no network name, so this also unchecks the network group after a row is
        // picked.
        ShowNetworkName(pathEdit->text());
    }
}

// Takes the path apart into the network fields. Without the blockers, setting them would run
// NetworkChange, which rewrites pathEdit while the operator is still typing in it. hostEdit needs
// none, as only its textEdited signal is connected.
void DeviceChooser::ShowNetworkName(const QString& name) {
    const QSignalBlocker quiet1(networkGroup), quiet2(netKindList), quiet3(tcpPortBox);
    const std::optional<NetAddress> address = ParseNetAddress(name.trimmed().toStdString());
    // A network name that cannot be parsed yet, such as one half typed, still checks the group;
    // the fields below then keep their last values until the whole name can be read.
    networkGroup->setChecked(address.has_value() ||
                             IsNetworkPortName(name.trimmed().toStdString()));
    if (!address) return;
    netKindList->setCurrentIndex(KindRow(address->kind));
    hostEdit->setText(QString::fromStdString(address->host));
    tcpPortBox->setValue(address->port);
}

void DeviceChooser::NetKindChanged() {
    // Modbus TCP's port is 502 unless told; the device servers' have none of their own.
    const std::uint16_t usual = DefaultNetPort(kNetKinds[std::max(netKindList->currentIndex(), 0)]);
    // Fills in a port only where none is given, so a typed one survives a change of kind. Choosing
    // Modbus TCP with the field at 0 gives 502, and going on to another kind leaves 502 standing.
    if (usual != 0 && tcpPortBox->value() == 0) tcpPortBox->setValue(usual);
    // Still needed when the port was left alone, since then no valueChanged signal has rebuilt the
    // name for the new kind.
    NetworkChange();
}

// The reverse of ShowNetworkName: puts the name together from the fields and writes it to
// pathEdit. With the group unchecked it replaces only a network name, so a device path typed by
// hand stays.
void DeviceChooser::NetworkChange() {
    if (!networkGroup->isChecked()) {
        // Back to the devices: the device marked in the list, if any.
        if (IsNetworkPortName(pathEdit->text().trimmed().toStdString())) {
            const QList<QTreeWidgetItem*> selected = deviceList->selectedItems();
            const int row =
                selected.isEmpty() ? -1 : deviceList->indexOfTopLevelItem(selected.first());
            // With no row marked the path becomes empty, which AcceptPath takes as forgetting the
            // choice.
            pathEdit->setText(row >= 0 && row < devices_.size() ? devices_[row].path : QString());
        }
        return;
    }
    const QSignalBlocker quiet(deviceList);
    // A marked device would contradict the network name that is about to be shown in pathEdit.
    deviceList->clearSelection();
    NetAddress address;
    address.kind = kNetKinds[std::max(netKindList->currentIndex(), 0)];
    address.host = hostEdit->text().trimmed().toStdString();
    address.port = static_cast<std::uint16_t>(tcpPortBox->value());
    // The field may still show no port here, for instance after the operator turned it back to 0;
    // the name then carries the usual port of the kind, if it has one.
    if (address.port == 0) address.port = DefaultNetPort(address.kind);
    QString name = QString::fromStdString(NetAddressName(address));
    // Tested after the default was filled in, so it applies only to kinds without a usual port: a
    // name ending in "host:0" becomes "host".
    if (address.port == 0) name.chop(2);  // no ":0": the port is still to be given
    pathEdit->setText(name);
}

// Tests what pathEdit says and only reports the result; nothing is bound and the dialog stays
// open.
void DeviceChooser::TryServer() {
    const std::string name = pathEdit->text().trimmed().toStdString();
    const std::optional<NetAddress> address = ParseNetAddress(name);
    if (!address) {
        messages_.Error(QString::fromStdString(PortErrorReason(name, kNetBadName)));
        return;
    }
    // The program's own connection to it is proof enough, and another would push it out.
    if (link_ && link_->portOpen() && link_->port.lastOpenPath == NetAddressName(*address)) {
        messages_.Information(
            DeviceChooserWords::tr("%1: conectado.").arg(pathEdit->text().trimmed()),
            DeviceChooserWords::tr("Probar"));
        return;
    }
    // A connection for this test alone, separate from the link's port; it is destroyed when the
    // method returns, whatever the outcome.
    const std::unique_ptr<Transport> connection =
        MakeNetTransport(*address, link_ ? link_->waiter : nullptr);
    // The format and speed are those the link holds now, not values still waiting to be applied in
    // the connection dialog.
    const LinkSettings settings = link_ ? link_->settings : LinkSettings{};
    const int error = connection->Open(settings.frameFormatIndex, settings.baudIndex);
    if (error != 0) {
        messages_.Error(QString::fromStdString(PortErrorReason(name, error)));
        return;
    }
    messages_.Information(
        DeviceChooserWords::tr("%1: el servidor acepta la conexión (%2).")
            .arg(QString::fromStdString(NetAddressName(*address)), NetKindText(address->kind)),
        DeviceChooserWords::tr("Probar"));
}

// Sorts the text into three cases: empty forgets the choice, a network name must parse, and
// anything else must be an absolute path. A refused text leaves the dialog open with the text
// still there to correct.
void DeviceChooser::AcceptPath() {
    const QString path = pathEdit->text().trimmed();
    if (path.isEmpty()) {
        ForgetChoice();
        return;
    }
    const std::string name = path.toStdString();
    if (IsNetworkPortName(name)) {
        const std::optional<NetAddress> address = ParseNetAddress(name);
        if (!address) {
            messages_.Error(QString::fromStdString(PortErrorReason(name, kNetBadName)));
            return;
        }
        // Binds the rebuilt form of the name, the same form ConnectionDialog::SetConnection
        // searches for, so a later search by name finds this port by plain text comparison.
        directory_.Bind(portIndex_, QString::fromStdString(NetAddressName(*address)), devices_);
        accept();
        return;
    }
    // A bare name such as ttyUSB0 is refused. Whether the device exists is not checked here, so a
    // path can be entered while the device is unplugged.
    if (!path.startsWith(QLatin1Char('/'))) {
        messages_.Error(
            DeviceChooserWords::tr("La ruta del dispositivo empieza por /, como /dev/ttyUSB0"));
        return;
    }
    directory_.Bind(portIndex_, path, devices_);
    accept();
}

// Binding an empty path stands for no choice, which is also how SetPort reads an empty Bound. It
// ends with accept, not reject, so that ConnectionDialog::ChooserAccepted runs and an open port
// moves to the device its rule now gives.
void DeviceChooser::ForgetChoice() {
    directory_.Bind(portIndex_, QString(), devices_);
    accept();
}

}  // namespace hb27
