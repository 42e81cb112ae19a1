#include "app/DeviceChooser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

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

}  // namespace

DeviceChooser::DeviceChooser(PortDirectory& directory, Messages& messages, QWidget* parent)
    : QDialog(parent), directory_(directory), messages_(messages) {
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
    Edit1->setPlaceholderText(
        DeviceChooserWords::tr("/dev/ttyUSB0, /dev/serial/by-id/…, /tmp/hb27/COM1"));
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
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, &DeviceChooser::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &DeviceChooser::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &DeviceChooser::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &DeviceChooser::TreeView1Change);
    connect(TreeView1, &QTreeWidget::itemActivated, this, &DeviceChooser::SpeedButton2Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &DeviceChooser::SpeedButton2Click);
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
    if (row >= 0 && row < devices_.size()) Edit1->setText(devices_[row].path);
}

void DeviceChooser::SpeedButton2Click() {
    const QString path = Edit1->text().trimmed();
    if (path.isEmpty()) {
        SpeedButton3Click();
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
