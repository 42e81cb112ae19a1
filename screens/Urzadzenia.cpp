// The slave devices screen at work: the bus settings and the ten slave records between the
// register image and the fields, read from and sent to the panel. Its window is built in
// UrzadzeniaWindow.cpp.

#include "screens/Urzadzenia.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>

#include "link/Modbus.h"
#include "link/PanelMap.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/Widgets.h"

namespace hb27 {
namespace {
// This file's words, for the translations.
struct UrzadzeniaWords {
    Q_DECLARE_TR_FUNCTIONS(UrzadzeniaWords)
};
}  // namespace
namespace {

QString CommunicationErrorText() {
    return UrzadzeniaWords::tr("Error de Comunicaciones");
}
QString TimeOutErrorText() {
    return UrzadzeniaWords::tr("Error: Time Out");
}
QString RangeErrorText() {
    return UrzadzeniaWords::tr("Parámetros erróneos en los dispositivos esclavos anadidos.");
}

// The bus settings and the ten records: read with 300 ms waits, written with 500 and 1000 ms
// (the link lengthens each by the reply's time on the wire).
constexpr RegisterRange kBusRange = FindBlock("bus")->read[0];
constexpr int kRecordRegisters = FindBlock("slaves")->read[0].count;
constexpr Block kBusRead{.first = kBusRange.first, .count = kBusRange.count, .waitMs = 300};
constexpr Block kSlaveRead{.first = TForm8::kFirstSlave, .count = kRecordRegisters, .waitMs = 300};
constexpr Block kBusWrite{.first = kBusRange.first, .count = kBusRange.count, .waitMs = 500};
constexpr Block kSlaveWrite{
    .first = TForm8::kFirstSlave, .count = kRecordRegisters, .waitMs = 1000};

static_assert(TForm8::kFirstSlave == FindBlock("slaves")->read[0].first &&
              TForm8::kSlaveCount == kPanelSlaveRecords &&
              TForm8::kRecordLength == kPanelSlaveRecordRegisters &&
              kRecordRegisters == TForm8::kSlaveCount * TForm8::kRecordLength);
static_assert(FindBlock("bus")->Holds(TForm8::kTimeOut) &&
              FindBlock("bus")->Holds(TForm8::kFrameType) &&
              FindBlock("bus")->Holds(TForm8::kSpeed));

// The panel's rule for one field of a slave record (every record has the same ranges).
const FieldInfo& SlaveRule(TForm8::RecordField field) {
    const int reg = TForm8::RecordRegister(0, field);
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

void TForm8::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GroupBox2 && event->type() == QEvent::MouseButtonDblClick) {
        GroupBox2DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm8::FormShow() {
    ShowSlave(selectedSlave_);
    ShowBusSettings();
}

void TForm8::ShowSlave(int k) {
    QLineEdit* const edits[] = {Edit2, Edit3, Edit4, Edit5};
    if (k < 0 || k >= kSlaveCount) {
        for (QLineEdit* edit : edits) {
            edit->clear();
            edit->setEnabled(false);
        }
        ComboBox3->setEnabled(false);
        Label10->setText(QStringLiteral("       "));
        return;
    }
    for (QLineEdit* edit : edits)
        edit->setEnabled(true);
    ComboBox3->setEnabled(true);

    const RegisterImage& image = link_.image;
    const auto shown = [&](RecordField field) {
        return QString::number(static_cast<std::int32_t>(image[RecordRegister(k, field)]));
    };
    Edit2->setText(shown(kDeviceAddress));
    Edit3->setText(shown(kBaseAddress));
    Edit4->setText(shown(kRegisterCount));
    Edit5->setText(shown(kReadPeriod));
    ComboBox3->setCurrentIndex(ListIndex(image[RecordRegister(k, kRegisterType)], ComboBox3));
    Label10->setText(image[RecordRegister(k, kDeviceAddress)] != 0
                         ? UrzadzeniaWords::tr("Sin lectura on")
                         : UrzadzeniaWords::tr("Sin lectura off"));
}

bool TForm8::StoreShownSlave(int k) {
    if (k < 0 || k >= kSlaveCount) return false;

    const struct {
        QLineEdit* edit;
        const char* message;
    } fields[] = {
        {Edit2, QT_TRANSLATE_NOOP("UrzadzeniaWords", "Error: Direccion del dispositivo.")},
        {Edit3, QT_TRANSLATE_NOOP("UrzadzeniaWords", "Error: Dirección base.")},
        {Edit4, QT_TRANSLATE_NOOP("UrzadzeniaWords", "Error: Numero de Registros.")},
        {Edit5, QT_TRANSLATE_NOOP("UrzadzeniaWords", "Error: Frecuencia de lectura")},
    };
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const auto value = TryStrToInt(fields[i].edit->text());
        if (!value) {
            FieldError(messages_, fields[i].edit, UrzadzeniaWords::tr(fields[i].message));
            return false;
        }
        values[i] = *value;
    }
    const int deviceAddress = values[0], baseAddress = values[1], registerCount = values[2],
              readPeriod = values[3];
    const int registerType = ComboBox3->currentIndex();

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

void TForm8::ShowBusSettings() {
    const RegisterImage& image = link_.image;
    ComboBox1->setCurrentIndex(ListIndex(image[kFrameType], ComboBox1));
    ComboBox2->setCurrentIndex(ListIndex(image[kSpeed], ComboBox2));
    Edit1->setText(QString::number(static_cast<unsigned long long>(image[kTimeOut]) * 100));
}

bool TForm8::StoreBusSettings() {
    RegisterImage& image = link_.image;
    image[kFrameType] = RegisterValue(ComboBox1->currentIndex());
    image[kSpeed] = RegisterValue(ComboBox2->currentIndex());

    const auto milliseconds = TryStrToInt(Edit1->text());
    if (!milliseconds) {
        FieldError(messages_, Edit1, TimeOutErrorText());
        return false;
    }
    // Whole hundreds, the rest dropped; a negative number is out of range as an unsigned one.
    const std::uint32_t hundreds = static_cast<std::uint32_t>(*milliseconds) / 100;
    const FieldInfo& timeout = *FindField(*FindBlock("bus"), "timeout");
    if (hundreds < static_cast<std::uint32_t>(timeout.min) ||
        hundreds > static_cast<std::uint32_t>(timeout.max)) {
        FieldError(messages_, Edit1, TimeOutErrorText());
        return false;
    }
    image[kTimeOut] = hundreds;
    return true;
}

void TForm8::TreeView1Change() {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty()) return;
    const int slave = TreeView1->indexOfTopLevelItem(selected.first());
    if (slave < 0 || slave == selectedSlave_) return;
    // Keeps what was typed for the slave shown so far; a failed check has shown its message and
    // the typed text gives way to the other slave's record.
    if (selectedSlave_ >= 0) StoreShownSlave(selectedSlave_);
    selectedSlave_ = slave;
    ShowSlave(selectedSlave_);
}

bool TForm8::ReadSlaveConfiguration() {
    if (!EnsurePortOpen(link_)) return false;
    // A reply that arrived but is not the panel's good answer counts as missing: the read stops
    // there, a bus block already stored staying stored.
    replyMissing_ = ReadBlocks(link_, {kBusRead, kSlaveRead}) != ReadResult::Stored;
    return !replyMissing_;
}

void TForm8::Timer1Timer() {
    Timer1->stop();
    replyMissing_ = true;
}

void TForm8::SpeedButton1Click() {
    if (ReadSlaveConfiguration()) {
        ShowSlave(selectedSlave_);
        ShowBusSettings();
    } else {
        CommunicationError(messages_, link_);
    }
}

bool TForm8::ConfirmUnreadSend() {
    const bool busKnown = link_.journal.Known(kBusWrite.first, kBusWrite.count);
    const bool slavesKnown = link_.journal.Known(kSlaveWrite.first, kSlaveWrite.count);
    if (busKnown && slavesKnown) return true;
    QString what;
    if (!slavesKnown) {
        what += UrzadzeniaWords::tr(
            "los diez dispositivos esclavos (dirección, dirección base, número de registros, tipo "
            "y frecuencia de lectura); los que no se han editado aquí quedarán con dirección 0 y "
            "el panel dejará de leerlos");
    }
    if (!busKnown) {
        if (!what.isEmpty()) what += UrzadzeniaWords::tr(", y ");
        what += UrzadzeniaWords::tr("el tipo, la velocidad y el time out del bus de medida");
    }
    return messages_.AskYesNo(
        UrzadzeniaWords::tr(
            "La configuración no se ha leído del panel ni cargado de un archivo en esta "
            "sesión.\nSe sobrescribirán en el panel %1.\n\n¿Enviar la configuración de "
            "todos modos?")
            .arg(what),
        UrzadzeniaWords::tr("Enviar configuración"), MessageIcon::Warning);
}

void TForm8::SpeedButton2Click() {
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
                    messages_.Error(CommunicationErrorText());
                    return true;
                });
}

void TForm8::GroupBox2DblClick() {
    messages_.Show(UrzadzeniaWords::tr("PX was created for BRASK by PQN"),
                   UrzadzeniaWords::tr("Information"), MessageIcon::None);
}

}  // namespace hb27
