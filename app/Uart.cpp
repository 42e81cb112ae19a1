/*
 * Dialog for the PC's side of the connection. FormShow copies link_.settings into the fields, and
 * ApplyConnectionSettings checks them, writes them back and reopens a port that was open. Beside
 * that, ShowDevice asks directory_ which device each port stands for, using the list in devices_,
 * which is renewed when the window is shown and when the device chooser is accepted. The directory
 * also serves the link when it opens a port, so what the window shows and what gets opened come
 * from the same place.
 */
#include "app/Uart.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/DeviceChooser.h"
#include "ui/PortTexts.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct UartWords {
    Q_DECLARE_TR_FUNCTIONS(UartWords)
};
}  // namespace
namespace {

// Width of the device lines beside the port list.
constexpr int kDeviceWidth = 320;

// An empty device list for ownDirectory_, so that directory_ points to something from the
// constructor on and its users need no null check.
class NoDevices final : public DeviceSource {
public:
    QList<SerialDevice> Devices() override { return {}; }
};

// The first character may be touched only if there is one, hence the check.
QString Capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

TForm2::TForm2(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(UartWords::tr("Configuración comunicaciones"));
    SetFixedDialogBorder(this);

    ComboBox1 = MakeList(this, QStringLiteral("ComboBox1"), 145);
    ComboBox2 = MakeList(this, QStringLiteral("ComboBox2"));
    ComboBox3 = MakeList(this, QStringLiteral("ComboBox3"));
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 145);

    SpeedButton2 = new QPushButton(QStringLiteral("…"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAccessibleName(UartWords::tr("Elegir dispositivo"));
    SpeedButton2->setToolTip(UartWords::tr("Elegir el dispositivo que abre este puerto"));
    // In a dialog Enter can press an auto-default button; without this, Enter in the address field
    // could open the device chooser.
    SpeedButton2->setAutoDefault(false);
    SpeedButton2->setFixedWidth(SpeedButton2->fontMetrics().horizontalAdvance(QStringLiteral("…")) +
                                20);
    Label5 = MakeLabel(this, QStringLiteral("Label5"), QString());
    Label5->setFixedWidth(kDeviceWidth);
    Label5->setWordWrap(true);  // the path is elided to the width; the words after it wrap
    // Lets the user mark and copy the device path.
    Label5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label6 = MakeLabel(this, QStringLiteral("Label6"), QString());
    Label6->setFixedWidth(kDeviceWidth);
    Label6->setWordWrap(true);
    Label6->setStyleSheet(QStringLiteral("color: #b00000;"));
    Label6->hide();

    auto* portRow = new QHBoxLayout;
    portRow->setSpacing(4);
    portRow->addWidget(ComboBox1);
    portRow->addWidget(SpeedButton2);
    portRow->addStretch(1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label1"), UartWords::tr("Puerto"), ComboBox1),
                    0, 0);
    grid->addLayout(portRow, 0, 1);
    grid->addWidget(Label5, 1, 1);
    grid->addWidget(Label6, 2, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label2"), UartWords::tr("Tipo"), ComboBox2), 3,
                    0);
    grid->addWidget(ComboBox2, 3, 1, Qt::AlignLeft);
    grid->addWidget(
        MakeLabel(this, QStringLiteral("Label3"), UartWords::tr("Velocidad"), ComboBox3), 4, 0);
    grid->addWidget(ComboBox3, 4, 1, Qt::AlignLeft);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label4"), UartWords::tr("Dirección"), Edit1), 5,
                    0);
    grid->addWidget(Edit1, 5, 1, Qt::AlignLeft);
    ComboBox2->setMinimumWidth(145);
    ComboBox3->setMinimumWidth(145);

    SpeedButton3 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton3"), UartWords::tr("Enviar parámetros"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_ArrowRight));
    SpeedButton3->setToolTip(UartWords::tr("Otwiera okno dialogowe zmiany parametrów połaczenia"));
    SpeedButton1 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), UartWords::tr("Cerrar"),
                        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(SpeedButton3);
    layout->addWidget(SpeedButton1);
    layout->setSpacing(2);
    // The window follows its layout, so it grows and shrinks as Label6 appears and disappears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm2::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm2::SpeedButton2Click);
    FormCreate();

    // Until the program hands over its own: nothing listed, choices for this run only.
    noDevices_ = std::make_unique<NoDevices>();
    // The header declares noDevices_ and runBindings_ before ownDirectory_, so on destruction the
    // directory goes before the two it was built from. Keep that order.
    ownDirectory_ = std::make_unique<PortDirectory>(*noDevices_, runBindings_);
    SetPortDirectory(nullptr);
    // Connected last on purpose: filling the list in FormCreate already changes the current index,
    // and ShowDevice needs directory_, which is set only just above.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm2::ShowDevice);
}

TForm2::~TForm2() {
    link_.portLookup = nullptr;  // it asks this screen's directory
}

// Null goes back to the window's own empty directory. A directory passed in stays the caller's and
// must outlive its use here, as only the pointer is kept. A pointer got from Chooser() earlier is
// no longer valid after this call. devices_ still holds the old list until the window is next
// shown.
void TForm2::SetPortDirectory(PortDirectory* directory) {
    directory_ = directory ? directory : ownDirectory_.get();
    directory_->Install(link_);
    delete chooser_;  // the next one lists this directory's devices
    chooser_ = nullptr;
}

DeviceChooser* TForm2::Chooser() {
    // Built when first asked for, so that starting the program does not wait for it.
    if (!chooser_) {
        chooser_ = new DeviceChooser(*directory_, messages_, &link_, this);
        connect(chooser_, &QDialog::accepted, this, &TForm2::ChooserAccepted);
    }
    return chooser_;
}

// Rows are added in the order of PortNames, FrameFormats and BaudRates, so a row number is the
// index that link_.settings stores: row 0 is "COM 1" and portIndex 0. Sorting a list or adding a
// row in front would break this.
void TForm2::FormCreate() {
    for (std::size_t i = 0; i < PortNames.size(); ++i) {
        ComboBox1->addItem(UartWords::tr("COM %1").arg(i + 1));
    }
    for (const FrameFormat& f : FrameFormats)
        ComboBox2->addItem(QString::fromLatin1(f.text));
    for (std::uint32_t baud : BaudRates)
        ComboBox3->addItem(QString::number(baud));
    Edit1->setText(QStringLiteral("1"));
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show keeps what was typed.
    if (!event->spontaneous()) FormShow();
}

void TForm2::FormShow() {
    // Fetched before the port is selected, because a change of the selection runs ShowDevice at
    // once, and that reads devices_.
    devices_ = directory_->Devices();
    ComboBox1->setCurrentIndex(link_.settings.portIndex);
    ComboBox2->setCurrentIndex(link_.settings.frameFormatIndex);
    ComboBox3->setCurrentIndex(link_.settings.baudIndex);
    Edit1->setText(QString::number(link_.settings.slaveAddress));
    // Needed although the selection may have triggered it: the list sends no signal when the port
    // is the same as before, yet the devices may differ.
    ShowDevice();
}

// Works in three steps: a tooltip for every port, the device text of the selected one, then the
// reason it cannot be opened. It does not list devices itself, so it can run at each change of the
// selection.
void TForm2::ShowDevice() {
    // Which device each "COM n" is on this machine, and why.
    for (int i = 0; i < static_cast<int>(PortNames.size()); ++i) {
        const PortChoice choice = directory_->Resolve(i, devices_);
        ComboBox1->setItemData(i, ChoiceText(choice) + QLatin1Char('\n') + RuleText(choice.rule, i),
                               Qt::ToolTipRole);
    }
    // The list reports -1 when nothing is selected; the first port then stands in.
    const int index = std::max(ComboBox1->currentIndex(), 0);
    const PortChoice choice = directory_->Resolve(index, devices_);
    const PortKind kind = PortKindOf(choice.path.toStdString());
    // A path that is not a serial device is described by its kind, a serial one by its device's
    // details if a listed device was found for it. With neither, the label has only path and rule.
    const QString details = kind != PortKind::Serial ? NetKindText(kind)
                            : choice.device          ? DeviceDetails(*choice.device)
                                                     : QString();
    QStringList lines{Label5->fontMetrics().elidedText(choice.path, Qt::ElideMiddle, kDeviceWidth)};
    if (!details.isEmpty()) lines << details;
    lines << Capitalised(RuleText(choice.rule, index)) + QLatin1Char('.');
    Label5->setText(lines.join(QLatin1Char('\n')));
    Label5->setToolTip(ComboBox1->itemData(index, Qt::ToolTipRole).toString());

    // What stands in the way: seen now, else what the last open of this device ran into. The
    // port this program has open is in nobody's way.
    const std::string path = choice.path.toLocal8Bit().toStdString();
    const ModbusPort& port = link_.port;
    const bool ours = port.lastOpenPath == path;
    // A path this program holds open counts as free without a check; for the others CheckPortPath
    // decides.
    int error = ours && link_.portOpen() ? 0 : CheckPortPath(path);
    // lastOpenError belongs to lastOpenPath, so it is used only if that is the device shown here,
    // and only when the check itself found nothing.
    if (error == 0 && ours && !link_.portOpen()) error = port.lastOpenError;
    const QString reason = QString::fromStdString(PortErrorReason(path, error));
    Label6->setText(reason);
    Label6->setVisible(!reason.isEmpty());
}

// The chooser has to know its port before it appears. open() returns at once; the choice comes
// back through ChooserAccepted.
void TForm2::SpeedButton2Click() {
    Chooser()->SetPort(std::max(ComboBox1->currentIndex(), 0));
    Chooser()->open();
}

void TForm2::ChooserAccepted() {
    // Takes over the list the chooser worked with, so that a device listed there is known to
    // ShowDevice too.
    devices_ = chooser_->Devices();
    ShowDevice();
    // The port open on that COM n moves to the device chosen now.
    if (link_.portOpen() && link_.settings.portIndex == chooser_->Port()) {
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
}

// Both address checks come before the first write, so on false link_.settings is unchanged.
bool TForm2::ApplyConnectionSettings() {
    const std::optional<int> address = TryStrToInt(Edit1->text());
    if (!address) {
        FieldError(messages_, Edit1, UartWords::tr("Error on el Dirección"));
        return false;
    }
    // Modbus gives single devices the addresses 1 to 247; 0 is the broadcast address. A value in
    // this range also fits the byte it is cast to.
    if (*address < 1 || *address > 247) {
        FieldError(messages_, Edit1, UartWords::tr("Error en el Dirección"));
        return false;
    }
    link_.settings.slaveAddress = static_cast<std::uint8_t>(*address);
    link_.settings.portIndex = static_cast<std::uint8_t>(ComboBox1->currentIndex());
    link_.settings.frameFormatIndex = static_cast<std::uint8_t>(ComboBox2->currentIndex());
    link_.settings.baudIndex = static_cast<std::uint8_t>(ComboBox3->currentIndex());
    // An open port still runs with the old device, format and speed, so it is closed and opened
    // with the new ones. A closed port is not opened here.
    if (link_.portOpen()) {
        // A port that fails to reopen stays closed; the next transaction tries again.
        ClosePort(link_);
        OpenPort(link_, link_.settings.portIndex, link_.settings.frameFormatIndex,
                 link_.settings.baudIndex);
    }
    return true;
}

void TForm2::SpeedButton1Click() {
    ApplyConnectionSettings();
    accept();
}

// Settings are applied before the next window is shown, so a screen that reads them on showing
// starts from the new ones. No window follows until SetCommChangeScreen has given one; raise and
// activateWindow bring it forward if it was already open behind others.
void TForm2::SpeedButton3Click() {
    ApplyConnectionSettings();
    accept();
    if (commChange_) {
        commChange_->show();
        commChange_->raise();
        commChange_->activateWindow();
    }
}

}  // namespace hb27
