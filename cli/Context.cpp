/*
 * Gives commands their common steps on one panel: reading or writing a single block, and entering
 * notes, failures and interruption in the report. ReadBlock and WriteBlock return an empty
 * optional on success and fill their output only then; a returned Failure can go straight to
 * Context::Fail. The last two functions turn registers into readable differences and into JSON.
 */
#include "cli/Context.h"

#include <QCoreApplication>
#include <algorithm>

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct ContextWords {
    Q_DECLARE_TR_FUNCTIONS(ContextWords)
};
}  // namespace

QString Context::Who() const {
    return ContextWords::tr("%1 address %2").arg(portName).arg(link.settings.slaveAddress);
}

void Context::Note(const QString& text) {
    if (!options.quiet) report.output << text;
}

// Keeps the highest code: a 3 after a 4 leaves 4. The errors list gathers the texts, while the
// JSON holds the latest, as insert replaces an existing key's value.
void Context::Fail(int code, const QString& text) {
    report.exitCode = std::max(report.exitCode, code);
    report.errors << text;
    report.json.insert("error", text);
}

// Unlike Fail, this sets the code outright, whatever was there.
void Context::Interrupted() {
    report.exitCode = kInterrupted;
    const QString text = ContextWords::tr("interrupted");
    report.errors << text;
    report.json.insert("error", text);
}

std::optional<Failure> ReadBlock(Context& c, const BlockInfo& block, backup::Registers& out) {
    const jobs::ReadOutcome r = jobs::ReadBlocks(c.engine, {&block}, c.Control());
    if (r.failure) return FailureOf(c.Who(), *r.failure);
    out = r.blocks.at(jobs::BlockName(block));
    return std::nullopt;
}

std::optional<Failure> WriteBlock(Context& c, const BlockInfo& block, const backup::Registers& regs,
                                  backup::Registers& back) {
    const QString name = jobs::BlockName(block);
    const jobs::WriteOutcome w =
        jobs::WriteBlocks(c.link, c.engine, {&block}, {{name, regs}}, c.Control(), "hb27ctl");
    if (w.failure) return FailureOf(c.Who(), *w.failure);
    back = w.back.at(name);
    return std::nullopt;
}

// Diff gets the panel's registers first, so the sent ones take the file's place and d.file is the
// sent value.
QStringList ReadBackDiffers(const BlockInfo& block, const backup::Registers& sent,
                            const backup::Registers& back) {
    QStringList out;
    for (const backup::Difference& d : backup::Diff(block, back, sent))
        out << ContextWords::tr("%1.%2: sent %3, reads back %4")
                   .arg(d.block, d.field, d.file, d.panel);
    return out;
}

QJsonObject BlocksJson(const std::map<QString, backup::Registers>& blocks) {
    QJsonObject out;
    for (const auto& [name, regs] : blocks)
        out.insert(name, backup::BlockJson(*FindBlock(name.toStdString()), regs));
    return out;
}

}  // namespace hb27::cli
