// The slave devices screen at work: the bus settings and the ten slave records between the
// register image and the fields, read from and sent to the panel. Its window is built in
// SlaveDevicesScreenWindow.cpp.

#include "screens/SlaveDevicesScreen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

#include "link/exchange/Link.h"
#include "link/panel/PanelMap.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct SlaveDevicesScreenWords {
    Q_DECLARE_TR_FUNCTIONS(SlaveDevicesScreenWords)
};
}  // namespace
namespace {

QString CommunicationErrorText() {
    return SlaveDevicesScreenWords::tr("Error de Comunicaciones");
}
QString TimeOutErrorText() {
    return SlaveDevicesScreenWords::tr("Error: Time Out");
}
QString RangeErrorText() {
    return SlaveDevicesScreenWords::tr(
        "Parámetros erróneos en los dispositivos esclavos anadidos.");
}

// The bus settings and the ten records, with their waits.
constexpr RegisterRange kBusRange = FindBlock("bus")->read[0];
constexpr int kRecordRegisters = FindBlock("slaves")->read[0].count;
constexpr Block kBusRead = screen_exchanges::kBusRead;
constexpr Block kSlaveRead = screen_exchanges::kSlavesRead;
constexpr Block kBusWrite = screen_exchanges::kBusWrite;
constexpr Block kSlaveWrite = screen_exchanges::kSlavesWrite;

static_assert(SlaveDevicesScreen::kFirstSlave == FindBlock("slaves")->read[0].first &&
              SlaveDevicesScreen::kSlaveCount == kPanelSlaveRecords &&
              SlaveDevicesScreen::kRecordLength == kPanelSlaveRecordRegisters &&
              kRecordRegisters ==
                  SlaveDevicesScreen::kSlaveCount * SlaveDevicesScreen::kRecordLength);
static_assert(FindBlock("bus")->Holds(SlaveDevicesScreen::kTimeOut) &&
              FindBlock("bus")->Holds(SlaveDevicesScreen::kFrameType) &&
              FindBlock("bus")->Holds(SlaveDevicesScreen::kSpeed));

// The panel's rule for one field of a slave record (every record has the same ranges).
const FieldInfo& SlaveRule(SlaveDevicesScreen::RecordField field) {
    const int reg = SlaveDevicesScreen::RecordRegister(0, field);
    for (const FieldInfo& f : FieldsOf(*FindBlock("slaves")))
        if (f.reg == reg) return f;
    return FieldsOf(*FindBlock("slaves")).front();  // not reached: the records are in the table
}

// A 16-bit register keeps its value in the low half of its cell; -1 goes out as 65535.
std::uint32_t RegisterValue(long long value) {
    return static_cast<std::uint32_t>(value) & 0xFFFF;
}

// The index a list should select for a register value; -1 (no selection) for any other value.
int ListIndex(std::uint32_t cell, const QComboBox* list) {
    return cell < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(cell) : -1;
}

}  // namespace

void SlaveDevicesScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

bool SlaveDevicesScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slaveGroup && event->type() == QEvent::MouseButtonDblClick) {
        ShowCredits();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SlaveDevicesScreen::FormShow() {
    ShowSlave(selectedSlave_);
    ShowBusSettings();
}

void SlaveDevicesScreen::ShowSlave(int k) {
    QLineEdit* const edits[] = {deviceAddressEdit, baseAddressEdit, registerCountEdit,
                                readPeriodEdit};
    if (k < 0 || k >= kSlaveCount) {
        for (QLineEdit* edit : edits) {
            edit->clear();
            edit->setEnabled(false);
        }
        registerTypeList->setEnabled(false);
        readAsPanelButton->setEnabled(false);
        noReadingLabel->setText(QStringLiteral("       "));
        return;
    }
    for (QLineEdit* edit : edits)
        edit->setEnabled(true);
    registerTypeList->setEnabled(true);
    readAsPanelButton->setEnabled(true);

    const RegisterImage& image = link_.image;
    const auto shown = [&](RecordField field) {
        return QString::number(static_cast<std::int32_t>(image[RecordRegister(k, field)]));
    };
    deviceAddressEdit->setText(shown(kDeviceAddress));
    baseAddressEdit->setText(shown(kBaseAddress));
    registerCountEdit->setText(shown(kRegisterCount));
    readPeriodEdit->setText(shown(kReadPeriod));
    registerTypeList->setCurrentIndex(
        ListIndex(image[RecordRegister(k, kRegisterType)], registerTypeList));
    noReadingLabel->setText(image[RecordRegister(k, kDeviceAddress)] != 0
                                ? SlaveDevicesScreenWords::tr("Sin lectura on")
                                : SlaveDevicesScreenWords::tr("Sin lectura off"));
}

bool SlaveDevicesScreen::StoreShownSlave(int k) {
    if (k < 0 || k >= kSlaveCount) return false;

    const struct {
        QLineEdit* edit;
        const char* message;
    } fields[] = {
        {deviceAddressEdit,
         QT_TRANSLATE_NOOP("SlaveDevicesScreenWords", "Error: Direccion del dispositivo.")},
        {baseAddressEdit, QT_TRANSLATE_NOOP("SlaveDevicesScreenWords", "Error: Dirección base.")},
        {registerCountEdit,
         QT_TRANSLATE_NOOP("SlaveDevicesScreenWords", "Error: Numero de Registros.")},
        {readPeriodEdit,
         QT_TRANSLATE_NOOP("SlaveDevicesScreenWords", "Error: Frecuencia de lectura")},
    };
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const auto value = TryStrToInt(fields[i].edit->text());
        if (!value) {
            FieldError(messages_, fields[i].edit, SlaveDevicesScreenWords::tr(fields[i].message));
            return false;
        }
        values[i] = *value;
    }
    const int deviceAddress = values[0], baseAddress = values[1], registerCount = values[2],
              readPeriod = values[3];
    const int registerType = registerTypeList->currentIndex();

    // Compared as unsigned numbers, so a negative one is out of range too.
    const auto within = [](int value, std::uint32_t low, std::uint32_t high) {
        const auto v = static_cast<std::uint32_t>(value);
        return v >= low && v <= high;
    };
    const auto inRange = [&](int value, RecordField field) {
        const FieldInfo& f = SlaveRule(field);
        return within(value, static_cast<std::uint32_t>(f.min), static_cast<std::uint32_t>(f.max));
    };
    if (!inRange(deviceAddress, kDeviceAddress) || !inRange(registerCount, kRegisterCount) ||
        !inRange(readPeriod, kReadPeriod)) {
        messages_.Error(RangeErrorText());
        return true;
    }

    RegisterImage& image = link_.image;
    image[RecordRegister(k, kDeviceAddress)] = RegisterValue(deviceAddress);
    image[RecordRegister(k, kBaseAddress)] = RegisterValue(baseAddress);
    image[RecordRegister(k, kRegisterCount)] = RegisterValue(registerCount);
    image[RecordRegister(k, kRegisterType)] = RegisterValue(registerType);
    image[RecordRegister(k, kReadPeriod)] = RegisterValue(readPeriod);
    return true;
}

void SlaveDevicesScreen::ShowBusSettings() {
    const RegisterImage& image = link_.image;
    frameTypeList->setCurrentIndex(ListIndex(image[kFrameType], frameTypeList));
    speedList->setCurrentIndex(ListIndex(image[kSpeed], speedList));
    timeOutEdit->setText(QString::number(static_cast<unsigned long long>(image[kTimeOut]) * 100));
}

bool SlaveDevicesScreen::StoreBusSettings() {
    RegisterImage& image = link_.image;
    image[kFrameType] = RegisterValue(frameTypeList->currentIndex());
    image[kSpeed] = RegisterValue(speedList->currentIndex());

    const auto milliseconds = TryStrToInt(timeOutEdit->text());
    if (!milliseconds) {
        FieldError(messages_, timeOutEdit, TimeOutErrorText());
        return false;
    }
    // Whole hundreds, the rest dropped; a negative number is out of range as an unsigned one.
    const std::uint32_t hundreds = static_cast<std::uint32_t>(*milliseconds) / 100;
    const FieldInfo& timeout = *FindField(*FindBlock("bus"), "timeout");
    if (hundreds < static_cast<std::uint32_t>(timeout.min) ||
        hundreds > static_cast<std::uint32_t>(timeout.max)) {
        FieldError(messages_, timeOutEdit, TimeOutErrorText());
        return false;
    }
    image[kTimeOut] = hundreds;
    return true;
}

void SlaveDevicesScreen::SlaveChosen() {
    const QList<QTreeWidgetItem*> selected = slaveList->selectedItems();
    if (selected.isEmpty()) return;
    const int slave = slaveList->indexOfTopLevelItem(selected.first());
    if (slave < 0 || slave == selectedSlave_) return;
    // Keeps what was typed for the slave shown so far; a failed check has shown its message and
    // the typed text gives way to the other slave's record.
    if (selectedSlave_ >= 0) StoreShownSlave(selectedSlave_);
    selectedSlave_ = slave;
    ShowSlave(selectedSlave_);
}

bool SlaveDevicesScreen::ReadSlaveConfiguration() {
    if (!EnsurePortOpen(link_)) return false;
    // A reply that arrived but is not the panel's good answer counts as missing: the read stops
    // there, a bus block already stored staying stored.
    replyMissing_ = ReadBlocks(link_, {kBusRead, kSlaveRead}) != ReadResult::Stored;
    return !replyMissing_;
}

void SlaveDevicesScreen::ReplyTimedOut() {
    replyTimer->stop();
    replyMissing_ = true;
}

void SlaveDevicesScreen::Read() {
    if (ReadSlaveConfiguration()) {
        ShowSlave(selectedSlave_);
        ShowBusSettings();
    } else {
        CommunicationError(messages_, link_);
    }
}

bool SlaveDevicesScreen::ConfirmUnreadSend() {
    const bool busKnown = link_.journal.Known(kBusWrite.first, kBusWrite.count);
    const bool slavesKnown = link_.journal.Known(kSlaveWrite.first, kSlaveWrite.count);
    if (busKnown && slavesKnown) return true;
    QString what;
    if (!slavesKnown) {
        what += SlaveDevicesScreenWords::tr(
            "los diez dispositivos esclavos (dirección, dirección base, número de registros, tipo "
            "y frecuencia de lectura); los que no se han editado aquí quedarán con dirección 0 y "
            "el panel dejará de leerlos");
    }
    if (!busKnown) {
        if (!what.isEmpty()) what += SlaveDevicesScreenWords::tr(", y ");
        what +=
            SlaveDevicesScreenWords::tr("el tipo, la velocidad y el time out del bus de medida");
    }
    return messages_.AskYesNo(
        SlaveDevicesScreenWords::tr(
            "La configuración no se ha leído del panel ni cargado de un archivo en esta "
            "sesión.\nSe sobrescribirán en el panel %1.\n\n¿Enviar la configuración de "
            "todos modos?")
            .arg(what),
        SlaveDevicesScreenWords::tr("Enviar configuración"), MessageIcon::Warning);
}

void SlaveDevicesScreen::Send() {
    const bool portOpen = EnsurePortOpen(link_);
    bool recordStored = true;
    if (selectedSlave_ >= 0) recordStored = StoreShownSlave(selectedSlave_);
    const bool busStored = StoreBusSettings();
    // What was checked stays stored in the image, also when nothing can be sent.
    if (!busStored || !recordStored) return;
    if (!portOpen) {
        CommunicationError(messages_, link_);
        return;
    }
    if (!ConfirmUnreadSend()) return;

    // The bus settings, then all ten records; a reply that is missing or not the panel's good
    // answer is reported and drained, and does not stop the next write.
    WriteBlocks(link_, {kBusWrite, kSlaveWrite}, WriteCheck::Function16,
                [this](const Block&, WriteResult) {
                    CommunicationFailed(messages_, CommunicationErrorText());
                    return true;
                });
}

void SlaveDevicesScreen::ShowCredits() {
    messages_.Show(SlaveDevicesScreenWords::tr("PX was created for BRASK by PQN"),
                   SlaveDevicesScreenWords::tr("Information"), MessageIcon::None);
}

}  // namespace hb27
