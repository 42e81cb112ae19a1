/*
 * Turns blocks of registers into JSON text and back, and compares two sets of registers. Reading
 * runs from LoadFile to FromJson, which walks a table of readers over the root object; they share
 * one Backup being filled and one list of problems. A reader returns false to end the walk, or
 * adds a problem and returns true so that later ones are found too. The backup is handed out only
 * when that list stays empty. Writing runs from SaveFile through ToJson and BlockJson, while
 * CheckForRestore and Diff work on registers already in memory.
 */
#include "backup/Backup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace hb27::backup {
namespace {
// This file's words, for the translations.
struct BackupWords {
    // The macro gives the struct a static tr() under the context name BackupWords, which free
    // functions do not have on their own. Renaming the struct changes that context, and existing
    // translations no longer match.
    Q_DECLARE_TR_FUNCTIONS(BackupWords)
};
}  // namespace
namespace {

QString Name(const BlockInfo& block) {
    return QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size()));
}

// The nested value, indented to sit at `depth` levels inside the hand-written top level.
QByteArray Indented(const QJsonObject& object, int depth) {
    // The writer ends indented text with a line break; trimmed() takes it off so that a comma can
    // follow the closing brace directly. The first line gets no pad because it stands after its
    // key.
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented).trimmed();
    const QByteArray pad(depth * 4, ' ');
    // At depth 1 the pad is four spaces, so a member the writer put at column four moves to eight.
    // Strings are not altered, since JSON writes a line break inside one as a backslash and an n.
    text.replace("\n", "\n" + pad);
    return text;
}

QByteArray Quoted(const QString& s) {
    // A JSON string through the JSON writer, so escaping is right.
    QByteArray t = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // The text of a one-element array is the value between two brackets, so cutting the first and
    // last character leaves the string with its quotes.
    return t.mid(1, t.size() - 2);
}

std::optional<int> RegisterNumber(const QString& key) {
    // Digits only, so a sign, a blank or an empty key gives nullopt. Five digits at most keep
    // toInt far from overflow; whether the number belongs to the block is for the caller to ask.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,5}$"));
    if (!re.match(key).hasMatch()) return std::nullopt;
    return key.toInt();
}

}  // namespace

QJsonObject BlockJson(const BlockInfo& block, const Registers& regs) {
    QJsonObject registers;
    // The cast to qint64 keeps all 32 bits positive: 4294967295 is written as that and not as -1.
    for (const auto& [reg, value] : regs)
        registers.insert(QString::number(reg), static_cast<qint64>(value));
    QJsonObject fields;
    // The fields are decoded from the same registers just written, so the two parts agree when
    // CheckFields compares them on reading.
    for (const FieldValue& f : DecodeBlock(block, regs))
        fields.insert(f.name, f.value);
    return QJsonObject{{"registers", registers}, {"fields", fields}};
}

QByteArray ToJson(const Backup& backup) {
    QJsonObject blocks;
    for (const auto& [name, regs] : backup.blocks) {
        // A block name that FindBlock does not know is left out of the text, because there is no
        // description to decode its fields with.
        const BlockInfo* block = FindBlock(name.toStdString());
        if (block) blocks.insert(name, BlockJson(*block, regs));
    }
    QJsonObject panel{{"address", backup.panel.address},
                      {"format", backup.panel.format},
                      {"baud", backup.panel.baud}};
    // An empty port is left out altogether; ReadPanel turns the absent key back into an empty
    // string.
    if (!backup.panel.port.isEmpty()) panel.insert("port", backup.panel.port);
    const QDateTime at = backup.savedAt.isValid() ? backup.savedAt : QDateTime::currentDateTime();
    // Written by hand at the top so that the file says what it is in its first lines.
    QByteArray out = "{\n";
    // QJsonObject keeps its keys sorted, which would put "blocks" first and "version" last, hence
    // the joining by hand. Each value still goes through the JSON writer or QByteArray::number.
    out += "    \"format\": " + Quoted(kFormatName) + ",\n";
    out += "    \"version\": " + QByteArray::number(kVersion) + ",\n";
    // Fixing the time to its own UTC offset makes the ISO text carry that offset, such as +02:00.
    // A plain local time would be written without one and mean another moment in another time
    // zone.
    out +=
        "    \"savedAt\": " + Quoted(at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate)) +
        ",\n";
    out += "    \"panel\": " + Indented(panel, 1) + ",\n";
    out += "    \"blocks\": " + Indented(blocks, 1) + "\n";
    out += "}\n";
    return out;
}

namespace {

// Where the problems of a file gather, each once, in the order they are found.
struct Problems {
    // A reference to the caller's list, which must outlive this object. It also lets the const
    // call operator append, as const does not reach through a reference.
    QList<Problem>& list;
    void operator()(const QString& block, const QString& where, const QString& reason) const {
        list.push_back({block, where, reason});
    }
};

// The file's fields, one row each: what it must hold and where its value goes. A row that
// returns false stops the reading (the file is not one this program reads).
struct FileField {
    const char* key;
    bool (*read)(const QJsonObject& root, Backup& backup, const Problems& fail);
};

bool ReadFormat(const QJsonObject& root, Backup&, const Problems& fail) {
    // toString() gives an empty string for a missing or non-string value, so those cases fail in
    // the same way as a wrong name.
    if (root.value("format").toString() == kFormatName) return true;
    fail({}, BackupWords::tr("file"),
         BackupWords::tr("not an hb27 backup (\"format\" must be \"%1\")").arg(kFormatName));
    return false;
}

bool ReadVersion(const QJsonObject& root, Backup&, const Problems& fail) {
    const QJsonValue version = root.value("version");
    // JSON has one number type, so 1 and 1.0 both pass. The string "1" does not, and the message
    // then shows "(none)" in place of a number.
    if (version.isDouble() && version.toDouble() == kVersion) return true;
    fail({}, BackupWords::tr("file"),
         BackupWords::tr("version %1 is not one this program reads (it reads %2)")
             .arg(version.isDouble() ? QString::number(version.toDouble())
                                     : BackupWords::tr("(none)"))
             .arg(kVersion));
    return false;
}

bool ReadSavedAt(const QJsonObject& root, Backup& backup, const Problems& fail) {
    // The time is optional: without it savedAt stays invalid. A bad one is reported, yet the
    // result is still true so that the panel and blocks are checked in the same run.
    if (!root.contains("savedAt")) return true;
    backup.savedAt = QDateTime::fromString(root.value("savedAt").toString(), Qt::ISODate);
    if (!backup.savedAt.isValid())
        fail({}, BackupWords::tr("field savedAt"),
             BackupWords::tr("not an ISO-8601 date and time"));
    return true;
}

bool ReadPanel(const QJsonObject& root, Backup& backup, const Problems& fail) {
    // Without a panel the defaults of PanelId stay in place.
    if (!root.contains("panel")) return true;
    const QJsonObject panel = root.value("panel").toObject();
    const QJsonValue address = panel.value("address");
    const QJsonValue baud = panel.value("baud");
    // toObject() above gives an empty object when "panel" is something else, so the lookups are
    // harmless and this one test catches both a wrong type and absent members.
    if (!root.value("panel").isObject() || !address.isDouble() || !baud.isDouble() ||
        !panel.value("format").isString()) {
        fail({}, BackupWords::tr("field panel"),
             BackupWords::tr("must give address, format and baud"));
    } else if (panel.contains("port") && !panel.value("port").isString()) {
        fail({}, BackupWords::tr("field panel"), BackupWords::tr("port must be a port's name"));
    } else {
        backup.panel = {address.toInt(), panel.value("format").toString(), baud.toInt(),
                        panel.value("port").toString()};
    }
    return true;
}

// A block's registers: every one of the block, each a whole number that fits it. False when any
// is wrong or missing.
bool ReadRegisters(const QString& name, const BlockInfo& block, const QJsonObject& registers,
                   Registers& regs, const Problems& fail) {
    // Two passes: the first judges each register the file gives, the second looks for those the
    // block needs and the file lacks. Both go on after a fault, so one reading lists them all.
    bool ok = true;
    for (auto r = registers.begin(); r != registers.end(); ++r) {
        const auto reg = RegisterNumber(r.key());
        const QString where = BackupWords::tr("register %1").arg(r.key());
        if (!reg || !block.Holds(*reg)) {
            fail(name, where, BackupWords::tr("not a register of this block"));
            ok = false;
            continue;
        }
        const double v = r.value().toDouble(-1);
        // The limit follows the register's bank: 70000 is accepted in a wide one and refused in a
        // 16-bit one.
        const double max = RegisterImage::BankOf(*reg).wide ? 4294967295.0 : 65535.0;
        // All of this must hold before the cast below, since converting a negative or too large
        // double to an unsigned integer is undefined. 1.5 fails the last test because its floor is
        // 1.
        if (!r.value().isDouble() || !std::isfinite(v) || v < 0 || v > max || v != std::floor(v)) {
            fail(name, where,
                 BackupWords::tr("%1 is not a whole number within 0..%2")
                     .arg(r.value().isDouble() ? QString::number(v, 'g', 12)
                                               : BackupWords::tr("the value"))
                     .arg(static_cast<qint64>(max)));
            ok = false;
            continue;
        }
        regs[*reg] = static_cast<std::uint32_t>(v);
    }
    for (const RegisterRange& range : block.read) {
        // The end is exclusive: first 10 and count 3 ask for 10, 11 and 12. The key is looked up
        // in plain decimal, so "007" does not count as register 7. A register refused above is
        // present and not reported twice.
        for (int r = range.first; r < range.first + range.count; ++r) {
            if (!registers.contains(QString::number(r))) {
                fail(name, BackupWords::tr("register %1").arg(r), BackupWords::tr("missing"));
                ok = false;
            }
        }
    }
    return ok;
}

// A block's fields, when given: each one the block has, agreeing with its registers.
void CheckFields(const QString& name, const BlockInfo& block, const QJsonObject& content,
                 const Registers& regs, const Problems& fail) {
    const QJsonObject fields = content.value("fields").toObject();
    const QList<FieldValue> decoded = DecodeBlock(block, regs);
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        // Stays null when the block has no field of that name. Otherwise it points into `decoded`,
        // which does not change while the loop runs. Fields the file leaves out are not reported.
        const FieldValue* d = nullptr;
        for (const FieldValue& candidate : decoded)
            if (candidate.name == f.key()) d = &candidate;
        if (!d) {
            fail(name, BackupWords::tr("field %1").arg(f.key()), BackupWords::tr("no such field"));
        } else if (!SameFieldValue(*d, f.value())) {
            // The given value can be of any JSON type, so it is printed through a one-element
            // array whose brackets are then cut off.
            fail(name, BackupWords::tr("field %1").arg(f.key()),
                 BackupWords::tr("%1 disagrees with its registers, which hold %2 (edit "
                                 "the registers, or both)")
                     .arg(QString::fromUtf8(QJsonDocument(QJsonArray{f.value()})
                                                .toJson(QJsonDocument::Compact)
                                                .mid(1)
                                                .chopped(1)))
                     .arg(d->text));
        }
    }
}

// One block of the file: its registers, and its fields when given.
void ReadBlock(const QString& name, const QJsonValue& value, Backup& backup, const Problems& fail) {
    const BlockInfo* block = FindBlock(name.toStdString());
    if (!block) {
        fail(name, {},
             BackupWords::tr("no such block (blocks: comm, bus, lines, clock, brightness, status, "
                             "slaves, recalibration)"));
        return;
    }
    const QJsonObject content = value.toObject();
    if (!value.isObject() || !content.value("registers").isObject()) {
        fail(name, BackupWords::tr("field registers"), BackupWords::tr("missing"));
        return;
    }
    // An unknown key is a problem but does not end the block, so its registers are still checked.
    for (const QString& key : content.keys()) {
        if (key != "registers" && key != "fields")
            fail(name, BackupWords::tr("field %1").arg(key), BackupWords::tr("unknown"));
    }
    Registers regs;
    // Fields are compared only with a complete set of registers. Decoding takes a missing register
    // as 0, which would add disagreements that merely follow from the first fault.
    if (!ReadRegisters(name, *block, content.value("registers").toObject(), regs, fail)) return;
    if (content.contains("fields")) {
        if (!content.value("fields").isObject()) {
            fail(name, BackupWords::tr("field fields"), BackupWords::tr("must be an object"));
            return;
        }
        CheckFields(name, *block, content, regs, fail);
    }
    // Reached even when CheckFields found a disagreement; FromJson then withholds the whole backup
    // because the list is not empty.
    backup.blocks[name] = regs;
}

bool ReadBlocks(const QJsonObject& root, Backup& backup, const Problems& fail) {
    // Unlike savedAt and panel, the blocks are required. An empty object is accepted and gives a
    // backup without blocks.
    if (!root.value("blocks").isObject()) {
        fail({}, BackupWords::tr("field blocks"), BackupWords::tr("missing"));
        return false;
    }
    const QJsonObject blocks = root.value("blocks").toObject();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        ReadBlock(it.key(), it.value(), backup, fail);
    return true;
}

// In the order they are checked: a file that is not a backup of this version says only that.
const FileField kFileFields[] = {
    {"format", ReadFormat}, {"version", ReadVersion}, {"savedAt", ReadSavedAt},
    {"panel", ReadPanel},   {"blocks", ReadBlocks},
};

}  // namespace

Loaded FromJson(const QByteArray& json) {
    Loaded result;
    // Bound to result.problems, so whatever a reader reports is already in the value returned, on
    // the early returns too.
    const Problems fail{result.problems};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        fail({}, BackupWords::tr("file"),
             BackupWords::tr("not valid JSON (%1 at byte %2)")
                 .arg(error.errorString())
                 .arg(error.offset));
        return result;
    }
    if (!doc.isObject()) {
        fail({}, BackupWords::tr("file"), BackupWords::tr("not an hb27 backup (no JSON object)"));
        return result;
    }
    Backup backup;
    for (const FileField& field : kFileFields)
        if (!field.read(doc.object(), backup, fail)) return result;
    // Problems that did not stop the walk are caught here: callers get either a backup or reasons,
    // not both.
    if (result.problems.isEmpty()) result.backup = std::move(backup);
    return result;
}

Loaded LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Loaded result;
        result.problems.push_back({{}, BackupWords::tr("file"), path + ": " + file.errorString()});
        return result;
    }
    // No backup comes near this; anything larger is not one.
    constexpr qint64 kLargest = 4 * 1024 * 1024;
    // Tested before readAll() so that a huge file is not pulled into memory. Exactly 4194304 bytes
    // still pass.
    if (file.size() > kLargest) {
        Loaded result;
        result.problems.push_back(
            {{}, BackupWords::tr("file"), BackupWords::tr("%1: too large for a backup").arg(path)});
        return result;
    }
    return FromJson(file.readAll());
}

QString SaveFile(const QString& path, const Backup& backup) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return path + ": " + file.errorString();
    const QByteArray text = ToJson(backup);
    // commit() runs only after the full text was taken, and it is what replaces the target.
    // Returning without it makes QSaveFile drop its temporary and leave the old file as it was.
    if (file.write(text) != text.size() || !file.commit()) return path + ": " + file.errorString();
    return {};
}

QList<Problem> CheckForRestore(const Backup& backup, bool withComm) {
    QList<Problem> problems;
    for (const auto& [name, regs] : backup.blocks) {
        const BlockInfo* block = FindBlock(name.toStdString());
        // Blocks a restore would not write are passed over, so odd values in them cannot hold up
        // the restore.
        if (!block || !block->Writable()) continue;
        if (block->restoreOnRequest && !withComm) continue;
        problems += CheckBlock(*block, regs);
    }
    return problems;
}

QList<Difference> Diff(const BlockInfo& block, const Registers& panel, const Registers& file) {
    QList<Difference> out;
    const QList<FieldValue> a = DecodeBlock(block, panel);
    const QList<FieldValue> b = DecodeBlock(block, file);
    // Both lists come from the same block description, so index i is the same field in each; their
    // order must not depend on the register values.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        if (!FieldWritten(block, a[i].name)) continue;
        bool same = true;
        // Compares raw registers, with an absent one taken as 0 as in decoding. A date differs
        // when either of its two does: 2024 and 301 against 2024 and 302 is one difference, shown
        // as 2024-03-01 and 2024-03-02.
        for (int reg : a[i].registers) {
            const auto pa = panel.find(reg);
            const auto pb = file.find(reg);
            const std::uint32_t va = pa == panel.end() ? 0 : pa->second;
            const std::uint32_t vb = pb == file.end() ? 0 : pb->second;
            if (va != vb) same = false;
        }
        if (!same) out.push_back({Name(block), a[i].name, a[i].text, b[i].text});
    }
    return out;
}

}  // namespace hb27::backup
