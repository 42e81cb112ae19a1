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

enum Column { kPath, kKernelName, kDescription, kMaker, kSerial, kColumns };

// The kinds of network port in the order of the kind field.
constexpr PortKind kNetKinds[] = {PortKind::RawTcp, PortKind::Rfc2217, PortKind::ModbusTcp};

int KindRow(PortKind kind) {
    for (int i = 0; i < static_cast<int>(std::size(kNetKinds)); ++i)
        if (kNetKinds[i] == kind) return i;
    return 0;
}

}  // namespace

DeviceChooser::DeviceChooser(PortDirectory& directory, Messages& messages, Link* link,
                             QWidget* parent)
    : QDialog(parent), directory_(directory), messages_(messages), link_(link) {
    setObjectName(QStringLiteral("DeviceChooser"));
    setWindowTitle(DeviceChooserWords::tr("Elegir dispositivo"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(kColumns);
    TreeView1->setHeaderLabels(
        {DeviceChooserWords::tr("Dispositivo"), DeviceChooserWords::tr("Puerto"),
         DeviceChooserWords::tr("Descripción"), DeviceChooserWords::tr("Fabricante"),
         DeviceChooserWords::tr("Número de serie")});
    TreeView1->setRootIsDecorated(false);
    TreeView1->setAllColumnsShowFocus(true);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setMinimumSize(880, 160);
    TreeView1->header()->setStretchLastSection(true);
    for (int c = kPath; c < kColumns - 1; ++c) {
        TreeView1->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QString(), TreeView1);
    Label1->setWordWrap(true);

    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 300);
    Edit1->setPlaceholderText(DeviceChooserWords::tr(
        "/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1, rfc2217://host:7001"));
    auto* pathLabel =
        MakeLabel(this, QStringLiteral("Label2"), DeviceChooserWords::tr("Ruta"), Edit1);

    SpeedButton1 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), DeviceChooserWords::tr("Actualizar"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    SpeedButton2 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), DeviceChooserWords::tr("Aceptar"),
                        ButtonIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    SpeedButton3 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton3"), DeviceChooserWords::tr("Por defecto"),
                        ButtonIcon(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
    SpeedButton3->setToolTip(
        DeviceChooserWords::tr("Olvida lo elegido: el puerto vuelve a su regla"));
    SpeedButton4 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton4"), DeviceChooserWords::tr("Cancelar"),
                        ButtonIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));

    GroupBox1 = new QGroupBox(
        DeviceChooserWords::tr("Por la red (servidor de puertos serie o pasarela Modbus TCP)"),
        this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setCheckable(true);
    GroupBox1->setChecked(false);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (PortKind kind : kNetKinds) {
        ComboBox1->addItem(
            QStringLiteral("%1 (%2)").arg(NetKindText(kind), QLatin1String(PortScheme(kind))));
    }
    ComboBox1->setItemData(
        KindRow(PortKind::Rfc2217),
        DeviceChooserWords::tr("El PC ajusta la velocidad y el formato del servidor"),
        Qt::ToolTipRole);
    Edit2 = MakeEdit(GroupBox1, QStringLiteral("Edit2"), 200);
    Edit2->setPlaceholderText(DeviceChooserWords::tr("192.168.1.50, armario-3.planta.local"));
    SpinEdit1 = new QSpinBox(GroupBox1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 65535);
    SpinEdit1->setSpecialValueText(QStringLiteral("—"));
    SpeedButton5 =
        MakeSpeedButton(GroupBox1, QStringLiteral("SpeedButton5"), DeviceChooserWords::tr("Probar"),
                        ButtonIcon(QStringLiteral("network-wired"), QStyle::SP_DriveNetIcon));
    SpeedButton5->setToolTip(
        DeviceChooserWords::tr("Conecta ahora con el servidor y dice cómo fue"));
    auto* network = new QFormLayout(GroupBox1);
    network->addRow(
        MakeLabel(GroupBox1, QStringLiteral("Label3"), DeviceChooserWords::tr("Tipo"), ComboBox1),
        ComboBox1);
    network->addRow(
        MakeLabel(GroupBox1, QStringLiteral("Label4"), DeviceChooserWords::tr("Servidor"), Edit2),
        Edit2);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(SpinEdit1);
    portRow->addStretch(1);
    portRow->addWidget(SpeedButton5);
    network->addRow(MakeLabel(GroupBox1, QStringLiteral("Label5"),
                              DeviceChooserWords::tr("Puerto TCP"), SpinEdit1),
                    portRow);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(GroupBox1);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, &DeviceChooser::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &DeviceChooser::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &DeviceChooser::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &DeviceChooser::TreeView1Change);
    connect(TreeView1, &QTreeWidget::itemActivated, this, &DeviceChooser::SpeedButton2Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &DeviceChooser::SpeedButton2Click);
    connect(Edit1, &QLineEdit::textEdited, this, &DeviceChooser::ShowNetworkName);
    connect(GroupBox1, &QGroupBox::toggled, this, &DeviceChooser::NetworkChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &DeviceChooser::ComboBox1Change);
    connect(Edit2, &QLineEdit::textEdited, this, &DeviceChooser::NetworkChange);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &DeviceChooser::NetworkChange);
    connect(SpeedButton5, &QPushButton::clicked, this, &DeviceChooser::SpeedButton5Click);
}

void DeviceChooser::SetPort(int portIndex) {
    portIndex_ = portIndex;
    const int n = portIndex + 1;
    setWindowTitle(DeviceChooserWords::tr("Dispositivo de COM %1").arg(n));
    QString text =
        DeviceChooserWords::tr("Dispositivos serie conectados; COM %1 abrirá el elegido.").arg(n);
    if (!EnvironmentPortPath(static_cast<std::size_t>(portIndex)).empty()) {
        text +=
            DeviceChooserWords::tr(" Mientras la variable HB27_COM%1 esté definida, manda ella.")
                .arg(n);
    }
    Label1->setText(text);
    devices_ = directory_.Devices();
    const PortChoice now = directory_.Resolve(portIndex, devices_);
    const QString bound = directory_.Bound(portIndex);
    Edit1->setText(bound.isEmpty() ? now.path : bound);
    ShowNetworkName(Edit1->text());
    FillList(Edit1->text());
    SpeedButton3->setEnabled(!bound.isEmpty());
}

void DeviceChooser::FillList(const QString& select) {
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    const std::optional<SerialDevice> selected = FindDevice(devices_, select);
    for (const SerialDevice& d : devices_) {
        auto* item = new QTreeWidgetItem(TreeView1);
        item->setText(kPath, d.path);
        item->setText(kKernelName, d.systemLocation);
        item->setText(kDescription, d.description);
        item->setText(kMaker, d.manufacturer);
        item->setText(kSerial, d.serialNumber);
        item->setToolTip(kPath, d.path);
        if (selected && selected->path == d.path) TreeView1->setCurrentItem(item);
    }
    if (devices_.isEmpty()) {
        auto* item = new QTreeWidgetItem(TreeView1);
        item->setText(kPath, DeviceChooserWords::tr("No se encontró ningún dispositivo serie."));
        item->setFlags(Qt::NoItemFlags);
    }
}

void DeviceChooser::SpeedButton1Click() {
    devices_ = directory_.Devices();
    FillList(Edit1->text());
}

void DeviceChooser::TreeView1Change() {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty()) return;
    const int row = TreeView1->indexOfTopLevelItem(selected.first());
    if (row >= 0 && row < devices_.size()) {
        Edit1->setText(devices_[row].path);
        ShowNetworkName(Edit1->text());
    }
}

void DeviceChooser::ShowNetworkName(const QString& name) {
    const QSignalBlocker quiet1(GroupBox1), quiet2(ComboBox1), quiet3(SpinEdit1);
    const std::optional<NetAddress> address = ParseNetAddress(name.trimmed().toStdString());
    GroupBox1->setChecked(address.has_value() || IsNetworkPortName(name.trimmed().toStdString()));
    if (!address) return;
    ComboBox1->setCurrentIndex(KindRow(address->kind));
    Edit2->setText(QString::fromStdString(address->host));
    SpinEdit1->setValue(address->port);
}

void DeviceChooser::ComboBox1Change() {
    // Modbus TCP's port is 502 unless told; the device servers' have none of their own.
    const std::uint16_t usual = DefaultNetPort(kNetKinds[std::max(ComboBox1->currentIndex(), 0)]);
    if (usual != 0 && SpinEdit1->value() == 0) SpinEdit1->setValue(usual);
    NetworkChange();
}

void DeviceChooser::NetworkChange() {
    if (!GroupBox1->isChecked()) {
        // Back to the devices: the device marked in the list, if any.
        if (IsNetworkPortName(Edit1->text().trimmed().toStdString())) {
            const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
            const int row =
                selected.isEmpty() ? -1 : TreeView1->indexOfTopLevelItem(selected.first());
            Edit1->setText(row >= 0 && row < devices_.size() ? devices_[row].path : QString());
        }
        return;
    }
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clearSelection();
    NetAddress address;
    address.kind = kNetKinds[std::max(ComboBox1->currentIndex(), 0)];
    address.host = Edit2->text().trimmed().toStdString();
    address.port = static_cast<std::uint16_t>(SpinEdit1->value());
    if (address.port == 0) address.port = DefaultNetPort(address.kind);
    QString name = QString::fromStdString(NetAddressName(address));
    if (address.port == 0) name.chop(2);  // no ":0": the port is still to be given
    Edit1->setText(name);
}

void DeviceChooser::SpeedButton5Click() {
    const std::string name = Edit1->text().trimmed().toStdString();
    const std::optional<NetAddress> address = ParseNetAddress(name);
    if (!address) {
        messages_.Error(QString::fromStdString(PortErrorReason(name, kNetBadName)));
        return;
    }
    // The program's own connection to it is proof enough, and another would push it out.
    if (link_ && link_->portOpen() && link_->port.lastOpenPath == NetAddressName(*address)) {
        messages_.Information(DeviceChooserWords::tr("%1: conectado.").arg(Edit1->text().trimmed()),
                              DeviceChooserWords::tr("Probar"));
        return;
    }
    const std::unique_ptr<Transport> connection =
        MakeNetTransport(*address, link_ ? link_->waiter : nullptr);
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

void DeviceChooser::SpeedButton2Click() {
    const QString path = Edit1->text().trimmed();
    if (path.isEmpty()) {
        SpeedButton3Click();
        return;
    }
    const std::string name = path.toStdString();
    if (IsNetworkPortName(name)) {
        const std::optional<NetAddress> address = ParseNetAddress(name);
        if (!address) {
            messages_.Error(QString::fromStdString(PortErrorReason(name, kNetBadName)));
            return;
        }
        directory_.Bind(portIndex_, QString::fromStdString(NetAddressName(*address)), devices_);
        accept();
        return;
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        messages_.Error(
            DeviceChooserWords::tr("La ruta del dispositivo empieza por /, como /dev/ttyUSB0"));
        return;
    }
    directory_.Bind(portIndex_, path, devices_);
    accept();
}

void DeviceChooser::SpeedButton3Click() {
    directory_.Bind(portIndex_, QString(), devices_);
    accept();
}

}  // namespace hb27
