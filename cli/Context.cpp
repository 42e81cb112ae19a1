/*
 * Gives commands their common ways to report and to reach a panel's blocks. ReadBlock and
 * WriteBlock hand back a Failure instead of reporting it; the command passes it to Fail, which
 * records code and text and, for a silent panel, adds what was tried. All of it goes into the
 * PanelReport the context refers to, which PortJob::Run completes afterwards.
 */
#include "cli/Context.h"

#include <QCoreApplication>
#include <algorithm>

#include "link/panel/LinkSettings.h"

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

void Context::Fail(int code, const QString& text) {
    // The highest code wins, so a later, milder failure cannot hide a worse one: 4 followed by 2
    // stays 4. The error lines add up, while the JSON "error" holds the latest text.
    report.exitCode = std::max(report.exitCode, code);
    report.errors << text;
    report.json.insert("error", text);
}

void Context::Fail(const Failure& failure) {
    Fail(failure.exitCode, failure.text);
    // The hint about speeds and time-outs helps only when nothing answered; a panel that refused
    // has shown that the line works.
    if (failure.unanswered) TellWhatWasTried();
}

void Context::TellWhatWasTried() {
    const LinkSettings& s = link.settings;
    const QString path = QString::fromStdString(ResolvePortPath(link, s.portIndex));
    // Behind a raw TCP port or a gateway the line is the server's; a scan tries addresses there.
    const bool serverLine = !TraitsOfPort(path.toStdString()).setsLine();
    // The resolved path is added in brackets only when it tells more than the name given.
    const QString port = path.isEmpty() || path == portName
                             ? portName
                             : QStringLiteral("%1 (%2)").arg(portName, path);
    const QString line = serverLine ? ContextWords::tr("the server's line")
                                    : LineText(s.frameFormatIndex, s.baudIndex);
    const auto budget = static_cast<int>(engine.options.answerBudget.count());
    // Where the PC cannot set the line, asking for all speeds and formats would change nothing, so
    // the plain scan is suggested.
    const QString scan = serverLine ? QStringLiteral("hb27ctl scan")
                                    : QStringLiteral("hb27ctl scan --bauds all --formats all");
    const QString hint = ContextWords::tr(
                             "%1: tried %2 at %3, address %4, answer budget %5 ms; "
                             "find the panel with %6, or give it longer with "
                             "--timeout MS")
                             .arg(Who(), port, line)
                             .arg(s.slaveAddress)
                             .arg(budget)
                             .arg(scan);
    report.errors << hint;
    report.json.insert("hint", hint);
    report.json.insert(
        "tried", QJsonObject{{"port", portName},
                             {"path", path},
                             {"format", QString::fromLatin1(FrameFormatText(s.frameFormatIndex))},
                             {"baud", static_cast<int>(BaudOfIndex(s.baudIndex))},
                             {"serverLine", serverLine},
                             {"address", s.slaveAddress},
                             {"timeoutMs", budget}});
}

void Context::Interrupted() {
    // Assigned outright, unlike in Fail, so an interruption replaces whatever code was there.
    report.exitCode = kInterrupted;
    const QString text = ContextWords::tr("interrupted");
    report.errors << text;
    report.json.insert("error", text);
}

std::optional<Failure> ReadBlock(Context& c, const BlockInfo& block, backup::Registers& out) {
    const jobs::ReadOutcome r = jobs::ReadBlocks(c.engine, {&block}, c.Control());
    if (r.failure) return FailureOf(c.Who(), *r.failure);
    // The output is touched only on success; after a failure it keeps its old content.
    out = r.blocks.at(jobs::BlockName(block));
    return std::nullopt;
}

// Success means that the write and the read-back went through, not that the values agree:
// comparing them is left to ReadBackDiffers.
std::optional<Failure> WriteBlock(Context& c, const BlockInfo& block, const backup::Registers& regs,
                                  backup::Registers& back) {
    const QString name = jobs::BlockName(block);
    const jobs::WriteOutcome w =
        jobs::WriteBlocks(c.link, c.engine, {&block}, {{name, regs}}, c.Control(), "hb27ctl");
    if (w.failure) return FailureOf(c.Who(), *w.failure);
    back = w.back.at(name);
    return std::nullopt;
}

QStringList ReadBackDiffers(const BlockInfo& block, const backup::Registers& sent,
                            const backup::Registers& back) {
    QStringList out;
    // Diff names its sides panel and file. The read-back goes in as the panel and the sent values
    // as the file, so d.file is what was sent; swapping the arguments would reverse the message.
    for (const backup::Difference& d : backup::Diff(block, back, sent))
        out << ContextWords::tr("%1.%2: sent %3, reads back %4")
                   .arg(d.block, d.field, d.file, d.panel);
    return out;
}

QJsonObject BlocksJson(const std::map<QString, backup::Registers>& blocks) {
    QJsonObject out;
    // The result of FindBlock is dereferenced at once, so each key must be the name of a known
    // block.
    for (const auto& [name, regs] : blocks)
        out.insert(name, backup::BlockJson(*FindBlock(name.toStdString()), regs));
    return out;
}

}  // namespace hb27::cli
