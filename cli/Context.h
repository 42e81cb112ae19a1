#pragma once
// What a command needs while it runs on one panel (or, for scan, one port): the options, the
// port's link and engine, the report it fills, its slot of the progress line and the cancel
// flag; and the steps most commands take: reading a block, writing one with its read-back.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <optional>

#include "backup/Backup.h"
#include "cli/Commands.h"
#include "cli/Words.h"
#include "jobs/PanelJobs.h"
#include "link/exchange/Engine.h"
#include "link/exchange/Link.h"

namespace hb27::cli {

struct Context {
    const Options& options;
    const backup::Backup* file;  // restore, diff: the file, checked whole
    Link& link;
    Engine& engine;
    const QString& portName;  // as given
    PanelReport& report;
    Progress& progress;
    int slot;  // this port's part of the progress line
    const std::atomic<bool>& cancel;

    bool Cancelled() const { return cancel.load(); }
    jobs::Control Control() const { return {&cancel, {}}; }

    // "COM1 address 5".
    QString Who() const;

    // This port's part of the progress line; empty to clear it.
    void ShowProgress(const QString& text) { progress.Set(slot, text); }

    // A note for people on standard output, left out with --quiet.
    void Note(const QString& text);

    // The report fails with at least `code`, the text on standard error and in the JSON.
    void Fail(int code, const QString& text);
    // A failure of no answer at all is followed by a line saying what was tried (port, format,
    // speed, address, answer budget) and what to try next; the JSON gets it as "tried" and "hint".
    void Fail(const Failure& failure);
    void Interrupted();

private:
    void TellWhatWasTried();
};

// Reads one block into `out`.
std::optional<Failure> ReadBlock(Context& c, const BlockInfo& block, backup::Registers& out);

// Writes one block and reads it back into `back`.
std::optional<Failure> WriteBlock(Context& c, const BlockInfo& block, const backup::Registers& regs,
                                  backup::Registers& back);

// The written fields whose registers read back otherwise than sent.
QStringList ReadBackDiffers(const BlockInfo& block, const backup::Registers& sent,
                            const backup::Registers& back);

// The blocks' part of the JSON document, by block name.
QJsonObject BlocksJson(const std::map<QString, backup::Registers>& blocks);

}  // namespace hb27::cli
