#pragma once
// The fields of the panel's blocks, decoded from their registers and encoded back: brightness in
// per cent, times of day as HH:MM (hour × 100 + minute), the display lines, the slave records,
// the recalibration floats, the communication codes. One table serves the read output, the
// write command, the backup file, its checks and the comparison of a file with a panel.
//
//   Registers regs = RegistersOf(*FindBlock("brightness"), link.image);
//   for (const FieldValue& f : DecodeBlock(block, regs)) f.name, f.value (JSON), f.text ("80 %")
//   QString error = SetField(block, "day", "75", regs);     // empty when set
//   QList<Problem> p = CheckBlock(block, regs);              // values its screen would refuse

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

#include "link/panel/Blocks.h"

namespace hb27 {
struct RegisterImage;
}

namespace hb27::backup {

// A block's registers by number; 32-bit registers (7500 on) by their bit pattern.
using Registers = std::map<int, std::uint32_t>;

struct FieldValue {
    QString name;      // "line1.digits", as the write command and the file name it
    QJsonValue value;  // 5, "0.0", true, 10.5, "06:30"
    QString text;      // for people: "80 %", "06:30", "on"
    QList<int> registers;
    bool valid = true;  // false when the registers hold something no screen would send
};

struct Problem {
    QString block;
    QString where;         // "register 4006 (line1.digits)", "field line1.digits", "file"
    QString reason;        // "0 is outside 1..20"
    QString Text() const;  // "lines: register 4006 (line1.digits): 0 is outside 1..20"
};

// The block's fields in the order people read them.
QList<FieldValue> DecodeBlock(const BlockInfo& block, const Registers& regs);

// Names of the block's fields, in order.
QStringList FieldNames(const BlockInfo& block);

// True when the field's registers are among those a restore or a write sends.
bool FieldWritten(const BlockInfo& block, const QString& field);

// Sets one field from text, as a person types it ("75", "06:30", "on", "0.00", "1.5e3",
// "unsigned int"). Empty on success, else the reason; regs is unchanged then.
QString SetField(const BlockInfo& block, const QString& field, const QString& text,
                 Registers& regs);

// Every value of the block's written registers that its screen would not accept (and, for every
// block, a missing register or a value wider than the register).
QList<Problem> CheckBlock(const BlockInfo& block, const Registers& regs);

// True when a value from a file's "fields" says the same as the registers' own decoding.
bool SameFieldValue(const FieldValue& decoded, const QJsonValue& given);

// Between the register image and a block's registers.
Registers RegistersOf(const BlockInfo& block, const RegisterImage& image);
void StoreRegisters(const Registers& regs, RegisterImage& image);

// The shortest decimal text that reads back as exactly this single-precision value ("12.3").
QString FloatText(float value);

// The status flags by name ("service", ..., "device10") and their register and bit; the two
// the status screen cannot clear (device6, device10) are marked.
struct StatusFlag {
    const char* name;
    int reg;
    int bit;
    bool clearable;
};
QList<StatusFlag> StatusFlags();

}  // namespace hb27::backup
