/*
 * Shows the flags of the panel's two status registers as tick boxes and writes back the ones still
 * ticked when the operator closes with the button. One index ties a row of the table, its register
 * and mask, and its box together. The registers' values live in the link's image: a read fills the
 * image and the boxes are then set from it, while closing goes the other way, from boxes to image
 * to panel. The image is changed before the write is certain, so each path that gives up has to
 * put the old values back.
 */
#include "screens/StatusScreen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>
#include <string_view>

#include "link/exchange/Link.h"
#include "link/panel/PanelMap.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct StatusScreenWords {
    Q_DECLARE_TR_FUNCTIONS(StatusScreenWords)
};
}  // namespace
namespace {

// Looked up at compile time, so a panel map without this block stops the build.
constexpr RegisterRange kStatusRegisters = FindBlock("status")->read.front();
constexpr Block kStatusBlock = screen_exchanges::kStatus;
// Guarantees that one read of the block brings in both registers the boxes depend on.
static_assert(kStatusRegisters.Contains(StatusScreen::kPanelStatus) &&
              kStatusRegisters.Contains(StatusScreen::kDeviceStatus));
// Rows 0 to 7, "service" to "input2", go in the first group; row 8, "commErrors", starts the
// second. Adding or moving a row among the first eight means changing this number too.
constexpr std::size_t kPanelFlags = 8;  // the first eight rows belong to the panel itself

QGroupBox* MakeGroup(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(objectName);
    // Giving the group to the layout's constructor installs the layout, which is how the screen's
    // constructor can add boxes through group->layout().
    auto* column = new QVBoxLayout(group);
    column->setSpacing(0);
    column->setContentsMargins(8, 6, 8, 8);
    return group;
}

}  // namespace

namespace {

// The rows, top to bottom, by the flags' names, with the screen's words for each.
constexpr struct {
    // The key MakeFlags passes to FindStatusFlag; it must be a name known there, because the
    // result is used directly.
    std::string_view flag;
    // Kept untranslated, since the table is constant; tr() translates it when the box is made.
    const char* caption;
} kRows[] = {
    {"service", QT_TRANSLATE_NOOP("StatusScreenWords", "Modo Servicio")},
    {"eeprom",
     QT_TRANSLATE_NOOP("StatusScreenWords", "Error de EEPROM - Se recuperan valores de fábrica")},
    {"rtc", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en parámetros de RTC.")},
    {"summerTime",
     QT_TRANSLATE_NOOP("StatusScreenWords", "El horario de verano / invierno ha sido cambiado")},
    {"lightSensor", QT_TRANSLATE_NOOP("StatusScreenWords", "Fallo en el sensor de luz exterior")},
    {"power", QT_TRANSLATE_NOOP("StatusScreenWords", "Fallo de Alimentación")},
    {"input1", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en la medida linea 1")},
    {"input2", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en la medida linea 2")},
    {"commErrors", QT_TRANSLATE_NOOP("StatusScreenWords", "Hay errores de comunicaciones")},
    {"device10", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 10")},
    {"device9", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 9")},
    {"device8", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 8")},
    {"device7", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 7")},
    {"device6", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 6")},
    {"device5", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 5")},
    {"device4", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 4")},
    {"device3", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 3")},
    {"device2", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 2")},
    {"device1", QT_TRANSLATE_NOOP("StatusScreenWords", "Error en el dispositivo 1")},
};
// Compares the counts only; the names are matched one by one in MakeFlags.
static_assert(std::size(kRows) == std::size(PanelStatusFlags), "a row for every status flag");

constexpr std::array<StatusScreen::Flag, std::size(kRows)> MakeFlags() {
    std::array<StatusScreen::Flag, std::size(kRows)> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const StatusFlagInfo* f = FindStatusFlag(kRows[i].flag);
        // The flag's bit number becomes a mask, bit 3 giving 1 << 3 = 8. A flag that cannot be
        // cleared becomes a locked one.
        flags[i] = {f->reg, static_cast<std::uint16_t>(1u << f->bit), !f->clearable,
                    kRows[i].caption};
    }
    return flags;
}

}  // namespace

// The 19 must equal the number of rows, or the array types differ and this does not compile.
const std::array<StatusScreen::Flag, 19> StatusScreen::Flags = MakeFlags();

StatusScreen::StatusScreen(Link& link, Messages& messages, QWidget* parent)
    : QDialog(parent), link_(link), messages_(messages) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(StatusScreenWords::tr("Status"));
    SetFixedDialogBorder(this);

    QGroupBox* groups[] = {
        MakeGroup(this, QStringLiteral("GroupBox1"), StatusScreenWords::tr("Status")),
        MakeGroup(this, QStringLiteral("GroupBox2"),
                  StatusScreenWords::tr("Status de los dispositivos esclavos")),
    };
    // Box names count from 1 and the index from 0: i = 8 gives CheckBox9, the first box of the
    // second group.
    for (std::size_t i = 0; i < Flags.size(); ++i) {
        QGroupBox* group = groups[i < kPanelFlags ? 0 : 1];
        auto* box = new QCheckBox(StatusScreenWords::tr(Flags[i].caption), group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Boxes stay disabled until ShowStatus finds a flag that is set and may be cleared.
        box->setEnabled(false);
        group->layout()->addWidget(box);
        boxes_[i] = box;
    }

    readButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton2"), StatusScreenWords::tr("Leer"),
                        ButtonIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    closeButton =
        MakeSpeedButton(this, QStringLiteral("SpeedButton1"), StatusScreenWords::tr("Cerrar"),
                        ButtonIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton));
    // The close button does not simply dismiss the window: it writes the status first and closes
    // only if that succeeds.
    connect(closeButton, &QPushButton::clicked, this, &StatusScreen::WriteAndClose);
    connect(readButton, &QPushButton::clicked, this, &StatusScreen::Read);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(6);
    layout->addWidget(groups[0]);
    layout->addWidget(groups[1]);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(readButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Sets the boxes from the image, without asking the panel. With 9 in a register, the flag with
// mask 8 is ticked, as 9 & 8 is not 0. Only a flag that is set and not locked is enabled, so the
// operator can clear flags but not raise one that was off.
void StatusScreen::ShowStatus() {
    for (std::size_t i = 0; i < Flags.size(); ++i) {
        const bool set = (link_.image[Flags[i].reg] & Flags[i].mask) != 0;
        boxes_[i]->setChecked(set);
        boxes_[i]->setEnabled(set && !Flags[i].locked);
    }
}

// Builds both registers from zero out of the ticked boxes, so masks 1 and 8 give 9 and a bit
// without a row becomes 0. Locked flags count too: their boxes are disabled but remain ticked, and
// so they are sent back as set.
void StatusScreen::StoreStatus() {
    std::uint32_t panel = 0, devices = 0;
    for (std::size_t i = 0; i < Flags.size(); ++i) {
        if (!boxes_[i]->isChecked()) continue;
        (Flags[i].reg == kPanelStatus ? panel : devices) |= Flags[i].mask;
    }
    link_.image[kPanelStatus] = panel;
    link_.image[kDeviceStatus] = devices;
}

void StatusScreen::FormShow() {
    ShowStatus();
}

// Stores the boxes in the image, asks if the status was never read, opens the port, writes, and
// closes. Every exit before the last restores the image and leaves the window open with the
// operator's ticks.
void StatusScreen::WriteAndClose() {
    // The flags as the image holds them, put back whenever nothing reached the panel.
    const std::uint32_t before[] = {link_.image[kPanelStatus], link_.image[kDeviceStatus]};
    const auto restore = [&] {
        link_.image[kPanelStatus] = before[0];
        link_.image[kDeviceStatus] = before[1];
    };
    StoreStatus();
    // The question comes only when the journal does not know the whole block, because the boxes
    // may then not reflect the panel's flags. It is asked before the port is opened, so a "no"
    // leaves the port alone.
    if (!link_.journal.Known(kStatusBlock.first, kStatusBlock.count) &&
        !messages_.AskYesNo(
            StatusScreenWords::tr("El estado no se ha leído del panel en esta sesión.\n"
                                  "Al escribirlo se borrarán en el panel todos los indicadores que "
                                  "aquí no están marcados.\n\n¿Escribir el estado de todos modos?"),
            StatusScreenWords::tr("Cerrar"), MessageIcon::Warning)) {
        restore();
        return;
    }
    if (!EnsurePortOpen(link_)) {
        restore();
        CommunicationError(messages_, link_);
        return;
    }
    // A refused or unanswered write keeps the window open with the boxes as they are, so the
    // operator can try again or close it without writing.
    const bool written = WriteBlocks(link_, {kStatusBlock}, WriteCheck::Function16,
                                     [](const Block&, WriteResult) { return false; });
    if (!written) {
        // Without this the image would show flags as cleared that the panel never confirmed
        // clearing.
        restore();
        CommunicationError(messages_, link_);
        return;
    }
    accept();
}

// Replaces the boxes with the panel's present flags, dropping any unticking not yet written.
void StatusScreen::Read() {
    if (!EnsurePortOpen(link_)) {
        CommunicationError(messages_, link_, MessageIcon::Information);
        return;
    }
    // Only a stored reply refreshes the boxes; after any other result they keep their ticks and a
    // message follows.
    if (ReadBlock(link_, kStatusBlock) == ReadResult::Stored) {
        ShowStatus();
        return;
    }
    CommunicationError(messages_, link_, MessageIcon::Information);
}

// Each time the program shows the window the boxes are set again from the image, so changes left
// unwritten earlier do not reappear.
void StatusScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only when the program shows the window: a window-system show keeps the operator's ticks.
    if (!event->spontaneous()) FormShow();
}

}  // namespace hb27
