// read and write: blocks shown field by field, fields of one block changed and read back.

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <vector>

#include "cli/PanelCommands.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ReadWriteWords {
    // Gives the struct a static tr() whose translation context is the struct's name, so renaming
    // it detaches the existing translations.
    Q_DECLARE_TR_FUNCTIONS(ReadWriteWords)
};
}  // namespace
namespace {

using backup::Registers;

// Null when no block has that name; CheckRead and CheckWrite turn that into the usage error.
const BlockInfo* BlockNamed(const QString& name) {
    return FindBlock(name.toStdString());
}

// A block as a table: its registers, then a field a line.
void Table(PanelReport& r, const BlockInfo& block, const Registers& regs) {
    const QList<backup::FieldValue> fields = backup::DecodeBlock(block, regs);
    QStringList regText;
    // A range from 100 with count 4 reads "100..103", and one with count 1 is just its number.
    for (const RegisterRange& range : block.read)
        regText
            << (range.count == 1
                    ? QString::number(range.first)
                    : QStringLiteral("%1..%2").arg(range.first).arg(range.first + range.count - 1));
    r.output << QStringLiteral("%1 (%2)").arg(jobs::BlockName(block), regText.join(", "));
    // The longest name sets the column, so that the values line up.
    int width = 0;
    for (const auto& f : fields)
        width = std::max(width, static_cast<int>(f.name.size()));
    for (const auto& f : fields) {
        QString line = QStringLiteral("  %1  %2").arg(f.name.leftJustified(width), f.text);
        if (!f.valid) line += ReadWriteWords::tr("   (not a value the screens send)");
        r.output << line;
    }
}

}  // namespace

QString CheckRead(const Options& o) {
    // No arguments at all is valid here: RunRead then takes every block.
    for (const QString& b : o.arguments)
        if (!BlockNamed(b))
            return ReadWriteWords::tr(
                       "read: no block '%1' (blocks: comm, bus, lines, clock, "
                       "brightness, status, slaves, recalibration)")
                .arg(b);
    return {};
}

void RunRead(Context& c) {
    std::vector<const BlockInfo*> blocks;
    for (const QString& name : c.options.arguments)
        blocks.push_back(BlockNamed(name));
    if (blocks.empty())
        for (const BlockInfo& b : PanelBlocks())
            blocks.push_back(&b);
    // Keyed by name, so a block asked for twice is read and shown twice but has one JSON entry.
    std::map<QString, Registers> got;
    for (const BlockInfo* block : blocks) {
        Registers regs;
        // The first failure ends the command: tables of earlier blocks are already in the report,
        // but the JSON gets no "blocks", as that is inserted after the loop.
        if (const auto f = ReadBlock(c, *block, regs)) return c.Fail(*f);
        got[jobs::BlockName(*block)] = regs;
        Table(c.report, *block, regs);
    }
    c.report.json.insert("blocks", BlocksJson(got));
}

// Needs at least one argument, the block's name. It works without the panel, so mistakes in the
// assignments show up before anything is sent.
QString CheckWrite(const Options& o) {
    const QString name = o.arguments.first();
    const BlockInfo* block = BlockNamed(name);
    if (!block) return ReadWriteWords::tr("write: no block '%1'").arg(name);
    if (name == "comm")
        return ReadWriteWords::tr("write comm: use change-comm, so that the PC follows");
    if (name == "clock") return ReadWriteWords::tr("write clock: use clock --set or clock --sync");
    if (name == "status") return ReadWriteWords::tr("write status: use status --ack FLAG...");
    // Zeros stand in for the panel's registers, one for each that the block reads, so SetField has
    // something to change. The result is dropped; just its errors matter.
    Registers scratch;
    for (const RegisterRange& r : block->read)
        for (int reg = r.first; reg < r.first + r.count; ++reg)
            scratch[reg] = 0;
    for (const QString& a : o.arguments.mid(1)) {
        // The split is at the first '=': "A=b=c" gives field "A" and value "b=c", and without any
        // '=' the value is empty.
        const QString field = a.section('=', 0, 0);
        const QString value = a.section('=', 1);
        // Catches a field the block has but never writes; a name it doesn't have goes on to
        // SetField.
        if (!backup::FieldWritten(*block, field) && backup::FieldNames(*block).contains(field))
            return ReadWriteWords::tr("write %1: %2 is never written to the panel")
                .arg(name, field);
        const QString error = backup::SetField(*block, field, value, scratch);
        if (!error.isEmpty()) return ReadWriteWords::tr("write %1: %2: %3").arg(name, field, error);
    }
    return {};
}

// Reads the whole block, changes the named fields in that copy and writes it, so the other fields
// keep the values the panel had. The block's name must have passed CheckWrite, as the pointer is
// used without a test.
void RunWrite(Context& c) {
    PanelReport& r = c.report;
    const BlockInfo& block = *BlockNamed(c.options.arguments.first());
    Registers regs;
    if (const auto f = ReadBlock(c, block, regs)) return c.Fail(*f);
    const Registers before = regs;
    for (const QString& a : c.options.arguments.mid(1)) {
        // The same assignments as in CheckWrite, now on the panel's own values instead of zeros.
        const QString error =
            backup::SetField(block, a.section('=', 0, 0), a.section('=', 1), regs);
        if (!error.isEmpty()) return c.Fail(kUsage, error);
    }
    // Checked once all assignments are in, so fields that depend on each other may be given in any
    // order. Values that came from the panel count too, and a problem stops the command before
    // WriteBlock.
    const QList<backup::Problem> problems = backup::CheckBlock(block, regs);
    if (!problems.isEmpty()) {
        return c.Fail(kUsage, ReadWriteWords::tr("%1: nothing written: the block would hold %2")
                                  .arg(c.Who(), problems.first().Text()));
    }
    // Here the "panel" side is the value before and the "file" side the value about to be written.
    // The lines go out ahead of the write, so they are in the report even if it fails.
    for (const backup::Difference& d : backup::Diff(block, before, regs))
        r.output << QStringLiteral("%1.%2: %3 -> %4").arg(d.block, d.field, d.panel, d.file);
    Registers back;
    if (const auto f = WriteBlock(c, block, regs, back)) return c.Fail(*f);
    const QStringList differs = ReadBackDiffers(block, regs, back);
    // The JSON holds what was read back, not what was sent, and is set before the comparison is
    // judged, so a mismatch can be seen there too.
    r.json.insert("blocks", BlocksJson({{jobs::BlockName(block), back}}));
    if (!differs.isEmpty())
        return c.Fail(
            kReadBackDiffers,
            ReadWriteWords::tr("%1: read back differs: %2").arg(c.Who(), differs.join("; ")));
    c.Note(ReadWriteWords::tr("%1: written and read back").arg(c.Who()));
}

}  // namespace hb27::cli
