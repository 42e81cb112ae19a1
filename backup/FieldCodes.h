#pragma once
// What reading a field and typing one share inside backup/: a code's text and the list of them,
// and a register's value in a block's registers. Not for use outside backup/.

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "backup/Fields.h"

namespace hb27::backup::internal {

// The value a code shows as: its text ("8n2", "0.0") or its number (9600).
inline QJsonValue CodeValue(const CodeChoice& c) {
    return c.text.empty() ? QJsonValue(static_cast<qint64>(c.number))
                          : QJsonValue(QString::fromLatin1(c.text.data(),
                                                           static_cast<qsizetype>(c.text.size())));
}

inline QString CodeText(const CodeChoice& c) {
    const QJsonValue v = CodeValue(c);
    return v.isString() ? v.toString() : QString::number(v.toInteger());
}

// A register of the block, 0 when the block lacks it.
inline std::uint32_t Get(const Registers& regs, int reg) {
    const auto it = regs.find(reg);
    return it == regs.end() ? 0 : it->second;
}

// The codes a field takes, for a message: "8n1, 8n2, 8e1, 8o1".
inline QString ChoiceList(const FieldInfo& s) {
    QStringList names;
    for (const CodeChoice& c : CodesOf(s.codes))
        names << CodeText(c);
    return names.join(", ");
}

}  // namespace hb27::backup::internal
