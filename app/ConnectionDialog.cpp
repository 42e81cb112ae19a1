/*
 * Lets the operator choose port, frame format, speed, panel address and echo dropping, and writes
 * them to the shared link. FormShow copies link_.settings into the fields, ShowDevice explains
 * what the chosen COM n opens, and ApplyConnectionSettings checks the fields, writes them back and
 * reopens a port that was open. A COM n becomes a device through directory_, which is installed
 * into the link too, so that screen and link resolve alike. devices_ is the list read last;
 * ShowDevice and PortIndexFor work from it, so it has to be refreshed before they are called. Echo
 * choices are kept by device, not by COM number.
 */
#include "app/ConnectionDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/DeviceChooser.h"
#include "link/transport/NetLine.h"
#include "link/transport/PortNames.h"
#include "ui/PortTexts.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct ConnectionDialogWords {
    Q_DECLARE_TR_FUNCTIONS(ConnectionDialogWords)
};
}  // namespace
namespace {

// Width of the device lines beside the port list.
constexpr int kDeviceWidth = 320;

// Lists nothing. With it ownDirectory_ can exist from the constructor on, so directory_ points at
// a usable directory even before the program sets one.
class NoDevices final : public DeviceSource {
public:
    QList<SerialDevice> Devices() override { return {}; }
};

// Works on its own copy of the text. The test for empty comes first because an empty string has no
// character 0 to replace.
QString Capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

// The order matters: the widgets are made first, FormCreate fills the lists, the directory is set,
// and only then are the port list's signals connected. Adding the first item to a combo box
// already emits currentIndexChanged, and ShowDevice would then run with directory_ still null.
ConnectionDialog::ConnectionDialog(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(ConnectionDialogWords::tr("Configuración comunicaciones"));
    SetFixedDialogBorder(this);

    portList = MakeList(this, QStringLiteral("ComboBox1"), 145);
    frameFormatList = MakeList(this, QStringLiteral("ComboBox2"));
    speedList = MakeList(this, QStringLiteral("ComboBox3"));
    addressEdit = MakeEdit(this, QStringLiteral("Edit1"), 145);

    chooseDeviceButton = new QPushButton(QStringLiteral("…"), this);
    chooseDeviceButton->setObjectName(QStringLiteral("SpeedButton2"));
    chooseDeviceButton->setAccessibleName(ConnectionDialogWords::tr("Elegir dispositivo"));
    chooseDeviceButton->setToolTip(
        ConnectionDialogWords::tr("Elegir el dispositivo que abre este puerto"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the address field could
    // press this button and open the chooser.
    chooseDeviceButton->setAutoDefault(false);
    chooseDeviceButton->setFixedWidth(
        chooseDeviceButton->fontMetrics().horizontalAdvance(QStringLiteral("…")) + 20);
    deviceLabel = MakeLabel(this, QStringLiteral("Label5"), QString());
    // The same width that ShowDevice elides the path to; if the two differ, the path wraps or is
    // cut too early.
    deviceLabel->setFixedWidth(kDeviceWidth);
    deviceLabel->setWordWrap(true);  // the path is elided to the width; the words after it wrap
    deviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    obstacleLabel = MakeLabel(this, QStringLiteral("Label6"), QString());
    obstacleLabel->setFixedWidth(kDeviceWidth);
    obstacleLabel->setWordWrap(true);
    obstacleLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    obstacleLabel->hide();

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(4);
    portRow->addWidget(portList);
    portRow->addWidget(chooseDeviceButton);
    portRow->addStretch(1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(
        MakeLabel(this, QStringLiteral("Label1"), ConnectionDialogWords::tr("Puerto"), portList), 0,
        0);
    grid->addLayout(portRow, 0, 1);
    grid->addWidget(deviceLabel, 1, 1);
    grid->addWidget(obstacleLabel, 2, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label2"), ConnectionDialogWords::tr("Tipo"),
                              frameFormatList),
                    3, 0);
    grid->addWidget(frameFormatList, 3, 1, Qt::AlignLeft);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label3"),
                              ConnectionDialogWords::tr("Velocidad"), speedList),
                    4, 0);
    grid->addWidget(speedList, 4, 1, Qt::AlignLeft);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label4"),
                              ConnectionDialogWords::tr("Dirección"), addressEdit),
                    5, 0);
    grid->addWidget(addressEdit, 5, 1, Qt::AlignLeft);
    // The adapter's echo: the box's own text is its caption.
    dropEchoBox = new QCheckBox(ConnectionDialogWords::tr("Suprimir eco del adaptador"), this);
    dropEchoBox->setObjectName(QStringLiteral("CheckBox1"));
    dropEchoBox->setToolTip(ConnectionDialogWords::tr(
        "Para un adaptador RS-485 de 2 hilos que devuelve cada petición antes de la respuesta: "
        "el eco se compara con la petición y se descarta. Se recuerda para cada dispositivo."));
    grid->addWidget(dropEchoBox, 6, 1, Qt::AlignLeft);
    frameFormatList->setMinimumWidth(145);
    speedList->setMinimumWidth(145);

    sendParametersButton = MakeSpeedButton(
        this, QStringLiteral("SpeedButton3"), ConnectionDialogWords::tr("Enviar parámetros"),
        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowRight));
    sendParametersButton->setToolTip(
        ConnectionDialogWords::tr("Otwiera okno dialogowe zmiany parametrów połaczenia"));
    closeButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), ConnectionDialogWords::tr("Cerrar"),
                        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(sendParametersButton);
    layout->addWidget(closeButton);
    layout->setSpacing(2);
    // The dialog follows its size hint: it grows when obstacleLabel appears, shrinks when it is
    // hidden, and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The close button applies the fields. Esc goes to QDialog::reject instead, which writes none
    // of them to the link.
    connect(closeButton, &QPushButton::clicked, this, &ConnectionDialog::ApplyAndClose);
    connect(sendParametersButton, &QPushButton::clicked, this, &ConnectionDialog::SendParameters);
    connect(chooseDeviceButton, &QPushButton::clicked, this, &ConnectionDialog::ChooseDevice);
    FormCreate();

    // Until the program hands over its own: nothing listed, choices for this run only.
    noDevices_ = std::make_unique<NoDevices>();
    // Built from noDevices_ and runBindings_. Both are declared before it in the class, so they
    // are destroyed after it; keep that order.
    ownDirectory_ = std::make_unique<PortDirectory>(*noDevices_, runBindings_);
    SetPortDirectory(nullptr);
    connect(portList, &QComboBox::currentIndexChanged, this, &ConnectionDialog::ShowDevice);
    // Another port: the choice of the device it opens (the link's own for the port in use).
    connect(portList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when no row is selected, and DeviceOf would turn that into a huge
        // unsigned number.
        if (index < 0) return;
        dropEchoBox->setChecked(index == link_.settings.portIndex
                                    ? link_.settings.dropEcho
                                    : echoChoices_.Drops(DeviceOf(index)));
    });
}

// Resolves through the link, not through devices_, so the echo choice is filed under the path the
// link itself would open. The index must not be negative because of the cast.
QString ConnectionDialog::DeviceOf(int portIndex) const {
    return QString::fromStdString(ResolvePortPath(link_, static_cast<std::size_t>(portIndex)));
}

// The file has to be set before the choice is read. From then on the file name is no longer empty,
// so a later SetPortDirectory reads the choice again as well.
void ConnectionDialog::SetSettingsFile(const QString& file) {
    echoChoices_.SetFile(file);
    TakeRememberedEcho();
}

// Goes from the stored choices to the link and the box, overwriting both; RememberDropEcho goes
// the other way, from the link to the stored choices.
void ConnectionDialog::TakeRememberedEcho() {
    link_.settings.dropEcho = echoChoices_.Drops(DeviceOf(link_.settings.portIndex));
    dropEchoBox->setChecked(link_.settings.dropEcho);
}

void ConnectionDialog::RememberDropEcho() {
    echoChoices_.SetDrops(DeviceOf(link_.settings.portIndex), link_.settings.dropEcho);
    // While another port is selected in the list, the box shows the choice of that port's device
    // and has to be left alone.
    if (portList->currentIndex() == link_.settings.portIndex)
        dropEchoBox->setChecked(link_.settings.dropEcho);
}

ConnectionDialog::~ConnectionDialog() {
    // The link is only referenced here and may live on after the dialog, while ownDirectory_ is
    // destroyed with it.
    link_.portLookup = nullptr;  // it asks this screen's directory
}

// Null means the dialog's own empty directory. Install comes before the echo choice is read, since
// DeviceOf asks the link, which has to resolve through the new directory by then.
void ConnectionDialog::SetPortDirectory(PortDirectory* directory) {
    directory_ = directory ? directory : ownDirectory_.get();
    directory_->Install(link_);
    // The device the port opens may be another now; a first call (from the constructor) leaves
    // the link as it was given.
    if (!echoChoices_.File().isEmpty()) TakeRememberedEcho();
    delete chooser_;  // the next one lists this directory's devices
    // Makes Chooser build a new one when next asked; the deleted one was constructed with the
    // previous directory.
    chooser_ = nullptr;
}

DeviceChooser* ConnectionDialog::Chooser() {
    // Built when first asked for, so that starting the program does not wait for it.
    if (!chooser_) {
        // Owned by this dialog as its parent. The accepted signal is connected here because a
        // chooser made after SetPortDirectory is a new object without connections.
        chooser_ = new DeviceChooser(*directory_, messages_, &link_, this);
        connect(chooser_, &QDialog::accepted, this, &ConnectionDialog::ChooserAccepted);
    }
    return chooser_;
}

// A row's position in a list is the index stored in link_.settings, so rows must stay in the order
// of their tables. Only the caption counts from 1: index 0 reads "COM 1".
void ConnectionDialog::FormCreate() {
    for (std::size_t i = 0; i < PortNames.size(); ++i) {
        portList->addItem(ConnectionDialogWords::tr("COM %1").arg(i + 1));
    }
    for (const FrameFormat& f : FrameFormats)
        frameFormatList->addItem(QString::fromLatin1(f.text));
    for (std::uint32_t baud : BaudRates)
        speedList->addItem(QString::number(baud));
    addressEdit->setText(QStringLiteral("1"));
}

void ConnectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show keeps what was typed.
    if (!event->spontaneous()) FormShow();
}

// Lists the devices first, because setCurrentIndex may run ShowDevice at once through its signal,
// and that reads devices_.
void ConnectionDialog::FormShow() {
    devices_ = directory_->Devices();
    portList->setCurrentIndex(link_.settings.portIndex);
    frameFormatList->setCurrentIndex(link_.settings.frameFormatIndex);
    speedList->setCurrentIndex(link_.settings.baudIndex);
    addressEdit->setText(QString::number(link_.settings.slaveAddress));
    dropEchoBox->setChecked(link_.settings.dropEcho);
    // Called even so, because setCurrentIndex emits nothing when the row stays the same, while the
    // devices or the link may have changed since.
    ShowDevice();
}

// Asks for no new device list, so it is cheap enough to run at each change of the port list. It
// refreshes the tooltips of all ports, then the two labels for the selected one.
void ConnectionDialog::ShowDevice() {
    // Which device each "COM n" is on this machine, and why.
    for (int i = 0; i < static_cast<int>(PortNames.size()); ++i) {
        const PortChoice choice = directory_->Resolve(i, devices_);
        portList->setItemData(i, ChoiceText(choice) + QLatin1Char('\n') + RuleText(choice.rule, i),
                              Qt::ToolTipRole);
    }
    const int index = std::max(portList->currentIndex(), 0);
    const PortChoice choice = directory_->Resolve(index, devices_);
    const PortKind kind = PortKindOf(choice.path.toStdString());
    // A network port is described by its kind. A serial path has details only if it matched a
    // listed device; otherwise the label has two lines, the path and the rule, instead of three.
    const QString details = kind != PortKind::Serial ? NetKindText(kind)
                            : choice.device          ? DeviceDetails(*choice.device)
                                                     : QString();
    QStringList lines{
        deviceLabel->fontMetrics().elidedText(choice.path, Qt::ElideMiddle, kDeviceWidth)};
    if (!details.isEmpty()) lines << details;
    lines << Capitalised(RuleText(choice.rule, index)) + QLatin1Char('.');
    deviceLabel->setText(lines.join(QLatin1Char('\n')));
    deviceLabel->setToolTip(portList->itemData(index, Qt::ToolTipRole).toString());

    // What stands in the way: seen now, else what the last open of this device ran into. The
    // port this program has open is in nobody's way.
    const std::string path = choice.path.toLocal8Bit().toStdString();
    const ModbusPort& port = link_.port;
    // True when the link's last attempt to open a port was on this same path, whether it succeeded
    // or not; only then does lastOpenError say anything about this device.
    const bool ours = port.lastOpenPath == path;
    // Three cases: our own open port counts as 0 without being checked; any other path is checked
    // now; and if that check finds nothing but our last open of the path left the port closed, its
    // error is shown.
    int error = ours && link_.portOpen() ? 0 : CheckPortPath(path);
    if (error == 0 && ours && !link_.portOpen()) error = port.lastOpenError;
    const QString reason = QString::fromStdString(PortErrorReason(path, error));
    obstacleLabel->setText(reason);
    obstacleLabel->setVisible(!reason.isEmpty());
}

// SetPort fills the chooser and must come before open, which returns at once; the outcome arrives
// later in ChooserAccepted.
void ConnectionDialog::ChooseDevice() {
    Chooser()->SetPort(std::max(portList->currentIndex(), 0));
    Chooser()->open();
}

// Takes over the chooser's device list, so the labels are worked out from the same devices the
// operator chose from.
void ConnectionDialog::ChooserAccepted() {
    devices_ = chooser_->Devices();
    ShowDevice();
    // The port on that COM n moves to the device chosen now, with that device's echo choice.
    if (link_.settings.portIndex == chooser_->Port()) TakeRememberedEcho();
    // An open port stays on the old device until it is reopened. The reopening uses the link's
    // settings, not the fields, so edits not yet applied here stay out of it.
    if (link_.portOpen() && link_.settings.portIndex == chooser_->Port()) {
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
}

// Both address checks come before the first write, so a refused address leaves the link and its
// port untouched. True means the settings were taken, not that the port opened.
bool ConnectionDialog::ApplyConnectionSettings() {
    const std::optional<int> address = TryStrToInt(addressEdit->text());
    if (!address) {
        FieldError(messages_, addressEdit, ConnectionDialogWords::tr("Error on el Dirección"));
        return false;
    }
    // Modbus gives single devices the addresses 1 to 247; 0 is the broadcast address. The upper
    // limit also makes the value fit the 8-bit field.
    if (*address < 1 || *address > 247) {
        FieldError(messages_, addressEdit, ConnectionDialogWords::tr("Error en el Dirección"));
        return false;
    }
    link_.settings.slaveAddress = static_cast<std::uint8_t>(*address);
    // The casts count on a selected row in each list: -1 would become 255.
    link_.settings.portIndex = static_cast<std::uint8_t>(portList->currentIndex());
    link_.settings.frameFormatIndex = static_cast<std::uint8_t>(frameFormatList->currentIndex());
    link_.settings.baudIndex = static_cast<std::uint8_t>(speedList->currentIndex());
    // Taken from the next request on; no reopening needed.
    link_.settings.dropEcho = dropEchoBox->isChecked();
    // Comes after portIndex is written, so the choice is filed under the device of the port just
    // chosen, not the previous one.
    echoChoices_.SetDrops(DeviceOf(link_.settings.portIndex), link_.settings.dropEcho);
    if (link_.portOpen()) {
        // A port that fails to reopen stays closed; the next transaction tries again.
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
    return true;
}

// Looks first for a COM n that already resolves to the port, the lowest winning, and binds one
// only if there is none. Both searches use devices_, which SetConnection has just refreshed.
int ConnectionDialog::PortIndexFor(const std::string& port) {
    const auto same = [&port](const QString& path) {
        if (path.toStdString() == port) return true;
        const QFileInfo a(path), b(QString::fromStdString(port));
        // Lets a link such as one under /dev/serial/by-id match the /dev/ttyUSB0 it points to.
        // Both must exist: the canonical path of a missing file is empty, and two missing files
        // would look the same.
        return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
    };
    for (int i = 0; i < static_cast<int>(PortNames.size()); ++i)
        if (same(directory_->Resolve(i, devices_).path)) return i;
    // HB27_COMn goes before any binding: a COM n it names cannot be bound elsewhere.
    const auto free = [](int i) {
        return EnvironmentPortPath(static_cast<std::size_t>(i)).empty();
    };
    int index = link_.settings.portIndex;
    // Tries the port in use, then each index from 0. With index 2 in use and indexes 2 and 0 both
    // named by variables, it goes 2, 0, 1 and stops at 1. If all are named, i reaches the table's
    // size and the result is -1.
    for (int i = 0; !free(index); ++i) {
        if (i == static_cast<int>(PortNames.size())) return -1;
        index = i;
    }
    directory_->Bind(index, QString::fromStdString(port), devices_);
    return index;
}

bool ConnectionDialog::SetConnection(const QString& port, std::uint8_t formatIndex,
                                     std::uint8_t baudIndex, int address) {
    std::string name = port.toStdString();
    if (IsNetworkPortName(name)) {
        const std::optional<NetAddress> net = ParseNetAddress(name);
        if (!net) {
            messages_.Error(QString::fromStdString(PortErrorReason(name, kNetBadName)));
            return false;
        }
        // The name rebuilt from its parsed parts, so that different spellings of one address
        // compare equal as text in PortIndexFor.
        name = NetAddressName(*net);
    }
    devices_ = directory_->Devices();
    const int index = PortIndexFor(name);
    if (index < 0) {
        messages_.Error(
            ConnectionDialogWords::tr("Todos los puertos COM los fija una variable HB27_COMn: "
                                      "ninguno puede abrir %1.")
                .arg(port));
        return false;
    }
    portList->setCurrentIndex(index);
    frameFormatList->setCurrentIndex(formatIndex);
    speedList->setCurrentIndex(baudIndex);
    addressEdit->setText(QString::number(address));
    // Needed when the row did not change: binding the port in use to another device emits no
    // signal from the list.
    ShowDevice();
    // The address is checked here like a typed one, so 300 brings up the field error and returns
    // false, with the binding already made.
    return ApplyConnectionSettings();
}

void ConnectionDialog::ApplyAndClose() {
    ApplyConnectionSettings();
    accept();
}

void ConnectionDialog::SendParameters() {
    ApplyConnectionSettings();
    accept();
    // Null until SetCommChangeScreen is called. If the window is already open, show changes
    // nothing, and raise and activateWindow bring it to the front.
    if (commChange_) {
        commChange_->show();
        commChange_->raise();
        commChange_->activateWindow();
    }
}

}  // namespace hb27
