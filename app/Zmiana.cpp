/*
 * Lets the operator write a new frame format, speed and address to the panel, then reopens the
 * PC's port at that format and speed. Cells 4000 to 4002 of link_.image carry the values:
 * StorePanelCommSettings fills them from the fields, and SpeedButton1Click requests the write and
 * derives the PC's own settings from them. A speed has two numberings, its row in the list and its
 * code in the image, and the static functions convert between them. The write goes out once on
 * each side of the reopening, so the order of those steps matters.
 */
#include "Zmiana.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "Texts.h"
#include "Widgets.h"

namespace hb27 {
namespace {

// Must span the cells StorePanelCommSettings fills: 4000 address, 4001 format, 4002 speed code.
constexpr Block kCommBlock{4000, 3, 0};
constexpr int kWriteReplyBytes = 8;

}  // namespace

TForm3::TForm3(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Cambiar communicación"));
    SetFixedDialogBorder(this);

    // The fields come first because the MakeLabel calls below take them as arguments.
    ComboBox1 = MakeList(this, QStringLiteral("ComboBox1"), 145);
    ComboBox2 = MakeList(this, QStringLiteral("ComboBox2"), 145);
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 145);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(MakeLabel(this, QStringLiteral("Label1"),
                                QStringLiteral("Precaución: Asegurar que los parámetros")));
    layout->addWidget(MakeLabel(this, QStringLiteral("Label2"),
                                QStringLiteral("de comunicaciones sean los correctors ")));
    layout->addWidget(
        MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("para la comunicación.")));
    layout->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Tipo"), ComboBox1), 0,
                    0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(
        MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("Velocidad"), ComboBox2), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("Dirección"), Edit1),
                    2, 0);
    grid->addWidget(Edit1, 2, 1);
    layout->addLayout(grid);
    layout->addSpacing(12);
    SpeedButton1 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Cambiar"),
                        ButtonIcon(QStringLiteral("document-send"), QStyle::SP_DialogApplyButton));
    SpeedButton2 =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Cancelar"),
                        ButtonIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));
    layout->addWidget(SpeedButton1);
    layout->addWidget(SpeedButton2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm3::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm3::SpeedButton2Click);
    FormCreate();
}

// Codes 5 and 8 have no row, so rows 5 and 6 shift by one and later rows by two: row 4 gives 4, 5
// gives 6, 6 gives 7, 7 gives 9.
int TForm3::SpeedCodeOfPosition(int position) {
    return position + (position > 4 ? 1 : 0) + (position > 6 ? 1 : 0);
}

// Inverse of SpeedCodeOfPosition. A code without a row lands on the row below it: 5 gives 4, 8
// gives 6.
int TForm3::PositionOfSpeedCode(int code) {
    return code - (code > 4 ? 1 : 0) - (code > 7 ? 1 : 0);
}

// The second test sees the already reduced value, so it applies to codes above 7: 9 becomes 8,
// then 7.
int TForm3::BaudIndexOfSpeedCode(int code) {
    int b = code - (code > 4 ? 1 : 0);
    if (b > 6) --b;
    return b;
}

// Rows follow the tables' order, so a row number is also the index into FrameFormats or BaudRates;
// sorting either list would break that.
void TForm3::FormCreate() {
    for (const FrameFormat& f : FrameFormats)
        ComboBox1->addItem(QString::fromLatin1(f.text));
    for (std::uint32_t baud : BaudRates)
        ComboBox2->addItem(QString::number(baud));
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Format and address come from the PC's connection, the speed from the code in the image.
void TForm3::FormShow() {
    ComboBox1->setCurrentIndex(link_.settings.frameFormatIndex);
    ComboBox2->setCurrentIndex(PositionOfSpeedCode(static_cast<int>(link_.image[4002])));
    Edit1->setText(QString::number(link_.settings.slaveAddress));
}

bool TForm3::StorePanelCommSettings() {
    link_.image[4001] = static_cast<std::uint32_t>(ComboBox1->currentIndex());
    link_.image[4002] = static_cast<std::uint32_t>(SpeedCodeOfPosition(ComboBox2->currentIndex()));
    const std::optional<int> address = TryStrToInt(Edit1->text());
    // Text that is no number is caught before the value is read. Modbus gives single devices 1 to
    // 247; 0 is broadcast, which gets no reply.
    if (!address || *address < 1 || *address > 247) {
        messages_.Error(QStringLiteral("Error en el Dirección"));
        return false;
    }
    link_.image[4000] = static_cast<std::uint32_t>(*address);
    return true;
}

void TForm3::Sleep(int fixedMs) {
    // Long enough for the panel's reply at the current speed to have passed, as every wait.
    link_.waiter->Wait(ReplyWait(link_.settings, fixedMs, kWriteReplyBytes), {});
}

void TForm3::SpeedButton1Click() {
    if (!StorePanelCommSettings()) return;
    if (!messages_.AskOkCancel(QStringLiteral("Enviar configuración?."), QString(),
                               MessageIcon::Question)) {
        return;
    }
    if (!EnsurePortOpen(link_)) {
        messages_.Show(QStringLiteral("Error de Communicaciones"), QStringLiteral("Error"),
                       MessageIcon::Information);
        return;
    }
    // The panel answers at its old settings, then takes the new ones.
    SendWriteRequest(link_, kCommBlock);
    // Lets the exchange at the old speed finish before the port closes.
    Sleep(200);
    ClosePort(link_);

    const std::uint8_t format = static_cast<std::uint8_t>(link_.image[4001] & 0xFF);
    const std::uint8_t baud =
        static_cast<std::uint8_t>(BaudIndexOfSpeedCode(static_cast<int>(link_.image[4002])));
    // Set before the next Sleep, which computes its wait from link_.settings.
    link_.settings.frameFormatIndex = format;
    link_.settings.baudIndex = baud;
    OpenPort(link_, link_.settings.portIndex, format, baud);
    Sleep(200);
    ReceiveReply(link_);

    // Once more at the new settings, in case the first never reached the panel.
    SendWriteRequest(link_, kCommBlock);
    Sleep(500);
    messages_.Show(QStringLiteral("Enviar configurción comunicaciones"), QString(),
                   MessageIcon::Information);
    ReceiveReply(link_);
}

// Closes without sending; a completed send leaves the dialog open.
void TForm3::SpeedButton2Click() {
    reject();
}

}  // namespace hb27
