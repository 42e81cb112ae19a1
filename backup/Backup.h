#pragma once
// A panel's configuration as a JSON file, and the comparison of two configurations field by
// field. Nothing here talks to a panel or prints: results and reasons come back as values.
//
//   Backup b;  b.panel = {1, "8n2", 9600};  b.blocks["brightness"] = regs;  ...
//   QByteArray json = ToJson(b);                       // the file's text
//   Loaded l = FromJson(json);                         // l.problems empty, else why not
//   QList<Problem> p = CheckForRestore(*l.backup, withComm);   // nothing may be written if any
//   QList<Difference> d = Diff(block, panelRegs, fileRegs);    // fields a restore would change
//
// The file:
//   {"format": "hb27-backup", "version": 1, "savedAt": ISO-8601,
//    "panel": {"address": 1, "format": "8n2", "baud": 9600[, "port": "rfc2217://host:7001"]},
//    "blocks": {"<name>": {"registers": {"<number>": value, ...}, "fields": {...decoded...}}}}
// 32-bit registers by their bit pattern (the fields give them as numbers). The registers are
// what a restore writes; the fields are for people and, when present, must agree with them.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>

#include "backup/Fields.h"

namespace hb27::backup {

inline constexpr const char* kFormatName = "hb27-backup";
inline constexpr int kVersion = 1;

struct PanelId {
    int address = 1;
    QString format = QStringLiteral("8n2");
    int baud = 9600;
    // The network port the panel was reached through ("socket://10.0.0.5:4001"); empty for a
    // serial line, whose device name means nothing on another machine.
    QString port = {};
};

struct Backup {
    QDateTime savedAt;
    PanelId panel;
    std::map<QString, Registers> blocks;  // by block name; only the blocks present
};

QByteArray ToJson(const Backup& backup);

struct Loaded {
    std::optional<Backup> backup;  // set when problems is empty
    QList<Problem> problems;
};

// Parses and checks the structure: JSON, format and version, known blocks, every register of a
// block present and no other, values that fit their registers, fields that agree with them.
Loaded FromJson(const QByteArray& json);

// Reads and parses a file; an unreadable file is one problem ("file: ...").
Loaded LoadFile(const QString& path);

// Writes the file in full or not at all (a temporary beside it, then renamed); empty on
// success, else the reason.
QString SaveFile(const QString& path, const Backup& backup);

// Values a restore would write that their screen would not accept. comm is looked at only when
// it is to be restored.
QList<Problem> CheckForRestore(const Backup& backup, bool withComm);

struct Difference {
    QString block;
    QString field;
    QString panel;  // as text: what the panel holds
    QString file;   // what the file holds
};

// The fields a restore of `file` onto a panel holding `panel` would change (written fields only).
QList<Difference> Diff(const BlockInfo& block, const Registers& panel, const Registers& file);

// JSON of a block as the file and the read output give it: {"registers": ..., "fields": ...}.
QJsonObject BlockJson(const BlockInfo& block, const Registers& regs);

}  // namespace hb27::backup
