// change-comm and scan: the panel's own address, format and speed changed with the PC
// following, and the search for panels on a port.

#include <QCoreApplication>
#include <QJsonArray>

#include <chrono>

#include "cli/PanelCommands.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct CommScanWords {
    Q_DECLARE_TR_FUNCTIONS(CommScanWords)
};
}  // namespace

// Describes the line the PC is using, taken from the link's settings and not from the panel's
// registers. Once ChangeComm has moved the link, the same call would describe the new line.
QString LineNow(const Link& link) {
    return CommScanWords::tr("address %1, %2")
        .arg(link.settings.slaveAddress)
        .arg(LineText(link.settings.frameFormatIndex, link.settings.baudIndex));
}

// Turns an outcome that is not Ok() into an exit code and a message. The cases that know their
// cause return inside the switch; the ones that break out share the no-answer text at the end. The
// text in before must have been taken before the change, since the link no longer holds the old
// settings by now.
Failure CommFailure(const Context& c, const jobs::CommOutcome& outcome, const QString& before) {
    switch (outcome.status) {
        case jobs::CommStatus::Confirmed:
            break;
        case jobs::CommStatus::Refused: {
            // The refusal is repacked as an engine result so that WriteFailure can word the
            // exception code.
            EngineResult refused;
            refused.status = EngineStatus::Exception;
            refused.exceptionCode = outcome.refusal;
            return WriteFailure(c.Who(), refused, CommScanWords::tr("comm; nothing changed"));
        }
        case jobs::CommStatus::NotOpen:
        case jobs::CommStatus::ReopenFailed:
            return Failure{kPortFailed, PortFailureLine(c.portName, c.link.port)};
        // The write was answered but the registers do not hold what was sent, so the three values
        // are shown as raw register numbers for comparison.
        case jobs::CommStatus::Differs:
            return Failure{kReadBackDiffers, CommScanWords::tr("%1: comm reads back %2, %3, %4")
                                                 .arg(c.Who())
                                                 .arg(outcome.back[0])
                                                 .arg(outcome.back[1])
                                                 .arg(outcome.back[2])};
        case jobs::CommStatus::LineFixed:
            // Refused, not a usage error: the same command works through another port.
            return Failure{
                kRefused,
                CommScanWords::tr("%1: over %2 the PC cannot set the server's line, so the panel "
                                  "would be cut off: change its format or speed through the "
                                  "server's RFC 2217 port (rfc2217://HOST:PORT) or a local "
                                  "serial port, or change only the address; nothing was written")
                    .arg(c.Who(), QString::fromLatin1(PortKindWords(c.link.port.kind())))};
        case jobs::CommStatus::NoAnswer:
            break;
    }
    // The address comes from the link's register image at 4000, the same register RunChangeComm
    // reads it from, while format and speed come from the line the change ended on.
    const QString after =
        CommScanWords::tr("address %1, %2")
            .arg(c.link.image[4000])
            .arg(LineText(outcome.after.frameFormatIndex, outcome.after.baudIndex));
    return Failure{kNoAnswer,
                   CommScanWords::tr("%1: no answer at the new settings (%2; it was at %3): find "
                                     "it with hb27ctl scan")
                       .arg(c.Who(), after, before)};
}

// Reports a confirmed change, with the address taken from the read-back and not from what was
// asked. The JSON part is written even under --quiet, since Note holds back only the text. The
// message ends in options ready to paste: a move to address 5 at 19200 8n2 prints "--address 5
// --format 8n2 --baud 19200".
void NoteComm(Context& c, const jobs::CommOutcome& outcome, const QString& before) {
    const int address = static_cast<int>(outcome.back[0]);
    const QString format = QString::fromLatin1(FrameFormatText(outcome.after.frameFormatIndex));
    const int baud = static_cast<int>(BaudOfIndex(outcome.after.baudIndex));
    c.report.json.insert("now",
                         QJsonObject{{"address", address}, {"format", format}, {"baud", baud}});
    // One arg() call fills both places marked %3, so the address is passed once; the calls after
    // it go on with %4.
    c.Note(CommScanWords::tr("%1: %2 -> address %3, %4; from now on: --address %3 --format %5 "
                             "--baud %6")
               .arg(c.portName, before)
               .arg(address)
               .arg(LineText(outcome.after.frameFormatIndex, outcome.after.baudIndex), format)
               .arg(baud));
}

// The change of the panel's own address, format and speed, as the communication change screen
// makes it; the PC follows to the new line. What is not given stays as the panel has it.
void RunChangeComm(Context& c) {
    const Options& o = c.options;
    backup::Registers now;
    // The panel is read first because each option left out is filled from its registers 4000 to
    // 4002.
    if (const auto f = ReadBlock(c, *FindBlock("comm"), now)) return c.Fail(*f);
    const std::uint32_t address =
        o.toAddress ? static_cast<std::uint32_t>(*o.toAddress) : now[4000];
    const std::uint32_t format = o.toFormat ? *o.toFormat : now[4001];
    // The panel stores a speed code while the options carry an index, so the register has to be
    // translated. The result is empty when the code matches no known speed, and the check below
    // catches that.
    const auto baud = o.toBaud ? o.toBaud : ExactBaudIndexOfSpeedCode(now[4002]);
    // The check covers given and read values alike and must stay ahead of the casts to 8 bits: an
    // address of 257 would otherwise be narrowed to 1 and written as if valid. A negative option
    // becomes a huge unsigned number and fails here too. Nothing has been written at this point.
    if (address < 1 || address > 247 || format > 3 || !baud)
        return c.Fail(
            kUsage, CommScanWords::tr("%1: the panel's own settings (%2, %3, %4) are not all "
                                      "valid: give all of --to-address, --to-format and --to-baud")
                        .arg(c.Who())
                        .arg(now[4000])
                        .arg(now[4001])
                        .arg(now[4002]));
    // Taken before ChangeComm, which moves the link to the new line; both the success note and the
    // no-answer message need the old one.
    const QString before = LineNow(c.link);
    const jobs::CommOutcome outcome = jobs::ChangeComm(
        c.link, {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(format), *baud},
        "hb27ctl");
    if (!outcome.Ok()) return c.Fail(CommFailure(c, outcome, before));
    NoteComm(c, outcome, before);
}

namespace {

// What a scan tries at each address: the lines asked, or behind a raw TCP port or a Modbus TCP
// gateway, whose line the PC cannot set, the server's line alone.
struct ScanLines {
    // The kind selects the wording in Tried, and serverLine tells whether a format and speed mean
    // anything to the user. RunScan derives both from the same resolved path, so they agree.
    PortKind kind;
    bool serverLine;
    QString Of(const ScanSetting& s) const {
        return serverLine ? CommScanWords::tr("the server's line")
                          : LineText(s.frameFormatIndex, s.baudIndex);
    }
    // "(9600 8n2, 19200 8n2)", or what was tried at the server's line.
    QString Tried(const std::vector<ScanSetting>& settings) const {
        // For these two kinds the list of settings is left out, because the formats and speeds in
        // it were never set on the line. Only the raw TCP text suggests another kind of port.
        if (kind == PortKind::RawTcp)
            return CommScanWords::tr(
                "addresses only, at the server's line; use rfc2217:// to "
                "try speeds and formats");
        if (kind == PortKind::ModbusTcp)
            return CommScanWords::tr("addresses only, at the gateway's own line");
        QStringList tried;
        for (const ScanSetting& setting : settings)
            tried << LineText(setting.frameFormatIndex, setting.baudIndex);
        return tried.join(", ");
    }
};

}  // namespace

// Every address asked at every line asked, on the port as a whole.
void RunScan(Context& c) {
    const Options& o = c.options;
    PanelReport& r = c.report;
    QJsonArray found;
    jobs::ScanPlan plan;
    plan.portIndex = c.link.settings.portIndex;
    plan.settings = ScanOrder(o.scanFormats, o.scanBauds, {o.formatIndex, o.baudIndex});
    plan.addresses = o.scanAddresses;
    plan.stopAtFirst = !o.scanAll;
    // A scan has its own answer budget and no retries by default, unlike the single retry PortJob
    // gives a command on a panel. Most addresses are silent, and each silent one may cost a full
    // budget: with 100 ms, 247 addresses take about 25 s for one format and speed, and one retry
    // would double that.
    plan.budget = std::chrono::milliseconds(o.timeoutMs.value_or(kScanAnswerBudget.count()));
    plan.retries = o.retries.value_or(0);
    const std::string path = ResolvePortPath(c.link, plan.portIndex);
    // Depends only on the path, so it is settled once before the scan and then used by both
    // callbacks and the closing message.
    const ScanLines lines{PortKindOf(path), !TraitsOfPort(path).setsLine()};
    const jobs::ScanOutcome s = jobs::Scan(
        c.link, plan, &c.cancel,
        [&](const jobs::ScanProbe& p) {
            c.ShowProgress(CommScanWords::tr("%1 scan %2 %3 address %4")
                               .arg(c.portName, Bar(p.done, p.total), lines.Of(p.setting))
                               .arg(p.address));
        },
        [&](const jobs::ScanFound& f) {
            const QString format = QString::fromLatin1(FrameFormatText(f.setting.frameFormatIndex));
            const int baud = static_cast<int>(BaudOfIndex(f.setting.baudIndex));
            // At the server's line the text leaves out format and speed, as the PC did not choose
            // them. The JSON below still carries both, with serverLine set as the sign that they
            // do not describe the real line.
            QString line = lines.serverLine
                               ? CommScanWords::tr("%1: panel at address %2, at the server's line")
                                     .arg(c.portName)
                                     .arg(f.address)
                               : CommScanWords::tr("%1: panel at address %2, %3 %4")
                                     .arg(c.portName)
                                     .arg(f.address)
                                     .arg(baud)
                                     .arg(format);
            // A Modbus exception is still an answer from a device at that address, so the panel
            // counts as found and the line only adds the code.
            if (f.probe.status == EngineStatus::Exception)
                line += CommScanWords::tr(" (it refused the read: exception %1)")
                            .arg(f.probe.exceptionCode);
            r.output << line;
            QJsonObject panel{{"address", f.address}, {"format", format}, {"baud", baud}};
            if (lines.serverLine) panel.insert("serverLine", true);
            found.append(panel);
        });
    // Clears the progress bar here because PortJob::Run resets it only in its loop over addresses,
    // which a per-port command does not reach.
    c.ShowProgress({});
    // Stored before the outcome is judged, so panels found before a port failure or Ctrl+C stay in
    // the JSON.
    r.json.insert("found", found);
    // The order matters: an empty list means "no panel answered" only when the scan was neither
    // broken off by the port nor cancelled. With a panel found and neither of those, the exit code
    // stays as it was.
    if (s.portFailed) {
        c.Fail(kPortFailed, PortFailureLine(c.portName, c.link.port));
    } else if (s.cancelled) {
        c.Interrupted();
    } else if (found.isEmpty()) {
        // front() and back() need at least one address in the list; the message names the first
        // and the last one asked.
        c.Fail(kNoAnswer, CommScanWords::tr("%1: no panel answered at addresses %2..%3 (%4)")
                              .arg(c.portName)
                              .arg(o.scanAddresses.front())
                              .arg(o.scanAddresses.back())
                              .arg(lines.Tried(plan.settings)));
    }
}

}  // namespace hb27::cli
