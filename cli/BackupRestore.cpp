// backup, restore and diff: every block into a file, the file's blocks onto a panel, and what
// a restore would change.

#include <QCoreApplication>
#include <QJsonArray>

#include <vector>

#include "cli/PanelCommands.h"
#include "link/transport/NetLine.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct BackupRestoreWords {
    Q_DECLARE_TR_FUNCTIONS(BackupRestoreWords)
};
}  // namespace
namespace {

using backup::Registers;

// "COM1 address 5 backup [######..........] lines" while a job goes through the blocks.
jobs::Control WithSteps(Context& c, const QString& command) {
    // The closure copies command but holds c by reference, so the returned Control must not
    // outlive the Context it was made from.
    jobs::Control control = c.Control();
    control.step = [&c, command](const jobs::Step& step) {
        c.ShowProgress(QStringLiteral("%1 %2 %3 %4")
                           .arg(c.Who(), command, Bar(step.index, step.total), step.block));
    };
    return control;
}

// What a restore would change, field by field; comm too with `showComm`, marked when a restore
// leaves it alone.
void ShowDifferences(Context& c, bool showComm) {
    // Serves both diff and a dry-run restore, and writes nothing to the panel. c.file must be
    // loaded already. The first block that can't be read ends the command through Fail: the lines
    // found so far stay in the output, but "differences" is not put into the JSON.
    PanelReport& r = c.report;
    QJsonArray differences;
    int count = 0;
    for (const BlockInfo* block : jobs::RestoreBlocks(c.file->blocks, showComm)) {
        Registers panel;
        if (const auto f = ReadBlock(c, *block, panel)) return c.Fail(*f);
        const auto diffs = backup::Diff(*block, panel, c.file->blocks.at(jobs::BlockName(*block)));
        // comm is shown, but a restore changes it only when asked to.
        const bool onRequest = block->restoreOnRequest && !c.options.withComm;
        for (const backup::Difference& d : diffs) {
            QString line = QStringLiteral("%1.%2: %3 -> %4").arg(d.block, d.field, d.panel, d.file);
            if (onRequest) line += BackupRestoreWords::tr("   (restored only with --with-comm)");
            r.output << line;
            differences.append(QJsonObject{{"block", d.block},
                                           {"field", d.field},
                                           {"panel", d.panel},
                                           {"file", d.file},
                                           {"restored", !onRequest}});
            // Only fields that a restore with the same options would write are counted; comm shown
            // without --with-comm is listed with "restored" false and left out of the total.
            if (!onRequest) ++count;
        }
    }
    r.json.insert("differences", differences);
    if (count == 0)
        c.Note(BackupRestoreWords::tr("%1: the same as the file").arg(c.Who()));
    else
        c.Note(
            BackupRestoreWords::tr("%1: %n field(s) would change", nullptr, static_cast<int>(count))
                .arg(c.Who()));
}

}  // namespace

// Fills in the placeholders of a file name; a pattern without them comes back unchanged. With
// "b-{port}-{address}.json", port "/dev/ttyUSB0" and address 5, the result is
// "b-dev_ttyUSB0-5.json".
QString FileForPanel(const QString& pattern, const QString& port, int address) {
    QString p = port;
    if (IsNetworkPortName(port.toStdString())) {
        // "rfc2217://10.0.0.5:7001" files as "rfc2217-10.0.0.5-7001".
        p.replace(QStringLiteral("://"), QStringLiteral("-"));
        // This has to follow the "://" step. Done first, it would leave "-//", whose slashes the
        // next replacement turns into "-__".
        p.replace(':', '-');
    }
    // A slash left in the port name would be taken for a directory. Slashes in the pattern itself
    // are kept, as only the port's text is changed here.
    p.replace('/', '_');
    QString out = pattern;
    out.replace("{address}", QString::number(address));
    out.replace("{port}", p.startsWith('_') ? p.mid(1) : p);
    return out;
}

// Returns an empty string when the file name will do, otherwise the message to show. Two addresses
// on one port need {address} but not {port}. The file name is looked at only when there are
// several addresses or ports, and must then be present.
QString CheckBackup(const Options& o) {
    if (o.addresses.size() <= 1 && o.ports.size() <= 1) return {};
    const QString file = o.arguments.first();
    if (!file.contains("{address}") && o.addresses.size() > 1)
        return BackupRestoreWords::tr(
            "backup: several panels need a file name with {address}, one file each");
    if (!file.contains("{port}") && o.ports.size() > 1)
        return BackupRestoreWords::tr(
            "backup: several ports need a file name with {port}, one file each");
    return {};
}

// All or nothing: the file is saved only after the whole read has succeeded, so a failed read
// never leaves a partial backup.
void RunBackup(Context& c) {
    const jobs::ReadOutcome read =
        jobs::ReadBlocks(c.engine, jobs::AllBlocks(), WithSteps(c, "backup"));
    c.ShowProgress({});
    if (read.failure) {
        const Failure f = FailureOf(c.Who(), *read.failure);
        // Only the text is extended; the exit code and the unanswered flag pass through as
        // FailureOf set them.
        return c.Fail(Failure{
            f.exitCode, BackupRestoreWords::tr("%1 (no file written)").arg(f.text), f.unanswered});
    }
    const backup::Backup b = jobs::MakeBackup(c.link, read.blocks);
    const QString file =
        FileForPanel(c.options.arguments.first(), c.portName, c.link.settings.slaveAddress);
    const QString error = backup::SaveFile(file, b);
    if (!error.isEmpty())
        return c.Fail(kBadFile, BackupRestoreWords::tr("cannot write %1").arg(error));
    c.report.json.insert("file", file);
    c.report.json.insert("blocks", BlocksJson(b.blocks));
    c.Note(BackupRestoreWords::tr("%1: backed up to %2").arg(c.Who(), file));
}

void RunDiff(Context& c) {
    ShowDifferences(c, true);
}

void RunRestore(Context& c) {
    const Options& o = c.options;
    // Leaves before anything is written to the panel. comm appears here only with --with-comm,
    // unlike in diff.
    if (o.dryRun) return ShowDifferences(c, o.withComm);
    PanelReport& r = c.report;
    const std::vector<const BlockInfo*> blocks = jobs::RestoreBlocks(c.file->blocks, o.withComm);
    // Taken before the write, because restoring comm can change the line's settings and the
    // messages below need the earlier ones.
    const QString before = LineNow(c.link);
    const jobs::WriteOutcome w = jobs::WriteBlocks(c.link, c.engine, blocks, c.file->blocks,
                                                   WithSteps(c, "restore"), "hb27ctl");
    c.ShowProgress({});
    QStringList written = w.written;
    QStringList notWritten = w.notWritten;
    // A block written in part goes into both lists: under written with the ranges that got
    // through, and at the head of notWritten for the rest.
    if (!w.partBlock.isEmpty()) {
        written << BackupRestoreWords::tr("%1 (only %2)").arg(w.partBlock, w.partRanges.join(", "));
        notWritten.prepend(w.partBlock + BackupRestoreWords::tr(" (the rest)"));
    }
    r.json.insert("written", QJsonArray::fromStringList(written));
    if (w.failure) {
        r.json.insert("notWritten", QJsonArray::fromStringList(notWritten));
        // The comm message is used only if the failure came while changing and a comm outcome
        // exists; other failures get the general text.
        const Failure f = w.failure->during == jobs::During::Changing && w.comm
                              ? CommFailure(c, *w.comm, before)
                              : FailureOf(c.Who(), *w.failure);
        return c.Fail(Failure{
            f.exitCode,
            BackupRestoreWords::tr("%1; written: %2; not written: %3")
                .arg(f.text,
                     written.isEmpty() ? BackupRestoreWords::tr("none") : written.join(", "),
                     notWritten.join(", ")),
            f.unanswered});
    }
    // The comm change can fail without w.failure being set, so it is checked separately.
    if (w.comm && !w.comm->Ok()) return c.Fail(CommFailure(c, *w.comm, before));
    if (w.comm) NoteComm(c, *w.comm, before);
    QStringList differs;
    for (const BlockInfo* block : blocks) {
        const auto back = w.back.find(jobs::BlockName(*block));
        // Blocks without a read-back are skipped here, not reported as different.
        if (back != w.back.end())
            differs +=
                ReadBackDiffers(*block, c.file->blocks.at(jobs::BlockName(*block)), back->second);
    }
    // The writes have already been made at this point, so a mismatch gets its own exit code,
    // kReadBackDiffers, and nothing is rolled back.
    if (!differs.isEmpty()) {
        r.json.insert("readBackDiffers", QJsonArray::fromStringList(differs));
        return c.Fail(kReadBackDiffers,
                      BackupRestoreWords::tr("%1: restored, but the read-back differs: %2")
                          .arg(c.Who(), differs.join("; ")));
    }
    c.Note(BackupRestoreWords::tr("%1: restored %2, read back the same")
               .arg(c.Who(),
                    written.isEmpty() ? BackupRestoreWords::tr("nothing") : written.join(", ")));
}

}  // namespace hb27::cli
