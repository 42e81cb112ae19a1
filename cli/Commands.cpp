#include "Commands.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "Engine.h"
#include "FrameDecode.h"
#include "Modbus.h"
#include "PanelJobs.h"
#include "Scan.h"

namespace hb27::cli {

QString PortProblemText(const PortDiagnosis& d) {
    using K = PortDiagnosis::Kind;
    const QString path = QString::fromStdString(d.path);
    const QString group = QString::fromStdString(d.group);
    switch (d.kind) {
        case K::None:
            return path;
        case K::Missing:
            return path + ": no such device (is the adapter plugged in?)";
        case K::NoDevice:
            return path + ": no device behind it (is the adapter plugged in?)";
        case K::LineCut:
            return path + ": the line was cut (cable or adapter unplugged?)";
        case K::NotSerial:
            return path + ": not a serial port";
        case K::Denied:
            return path + ": permission denied";
        case K::OwnerOnly:
            return path +
                   ": permission denied (only its owner may open it: ask whoever runs this "
                   "machine for access to the device)";
        case K::GroupNotInSession:
            return path + QStringLiteral(
                              ": permission denied (your user is in the group %1, "
                              "but this session is not yet: log out and in again)")
                              .arg(group);
        case K::NotInGroup:
            return path + QStringLiteral(
                              ": permission denied (add yourself to the group %1: "
                              "sudo usermod -aG %1 $USER, then log in again)")
                              .arg(group);
        case K::Busy: {
            if (d.holderPid <= 0) return path + ": in use by another program";
            if (d.holderIsUs)
                return path + QStringLiteral(": in use by this very program (process %1)")
                                  .arg(d.holderPid);
            if (d.holderName.empty())
                return path + QStringLiteral(": in use by process %1").arg(d.holderPid);
            return path + QStringLiteral(": in use by the program %1 (process %2)")
                              .arg(QString::fromStdString(d.holderName))
                              .arg(d.holderPid);
        }
        case K::Other:
            break;
    }
    return path + ": " + QString::fromLocal8Bit(std::strerror(d.error));
}

namespace {

using namespace std::chrono_literals;
using backup::Registers;

QString Name(const BlockInfo& block) {
    return QString::fromUtf8(block.name.data(), static_cast<int>(block.name.size()));
}

QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
}

QString LineText(std::uint8_t formatIndex, std::uint8_t baudIndex) {
    return QStringLiteral("%1 %2").arg(BaudOfIndex(baudIndex)).arg(FrameFormatText(formatIndex));
}

int ExitCodeOf(const EngineResult& r) {
    switch (r.status) {
        case EngineStatus::Stored:
            return kDone;
        case EngineStatus::Exception:
            return kRefused;
        case EngineStatus::NotOpen:
            return kPortFailed;
        default:
            return kNoAnswer;
    }
}

// Why a port did not open, in words a technician can act on: the path once, the holder of a
// busy port, and for a permission the advice that helps (the window gives the same in Spanish).
QString PortProblem(const ModbusPort& port) {
    return PortProblemText(DiagnosePort(port.lastOpenPath, port.lastOpenError));
}

// "COM1: /dev/ttyUSB0: ..." for a COM name, the path alone when the port was given as one.
QString PortFailureLine(const QString& portName, const ModbusPort& port) {
    const QString problem = PortProblem(port);
    return portName == QString::fromStdString(port.lastOpenPath) ? problem
                                                                 : portName + ": " + problem;
}

struct Failure {
    Failure(int code, QString why) : exitCode(code), text(std::move(why)) {}
    int exitCode;
    QString text;
    QString partly;  // a write that stopped within its block: the ranges that did go out
};

}  // namespace

// ---------------------------------------------------------------------------------------------

void Progress::Set(int slot, const QString& text) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (slots_.size() <= static_cast<std::size_t>(slot)) slots_.resize(slot + 1);
    slots_[slot] = text;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    if (now - lastDrawMs_ < 80) return;  // no more than a dozen redraws a second
    lastDrawMs_ = now;
    QStringList parts;
    for (const QString& s : slots_)
        if (!s.isEmpty()) parts << s;
    const QByteArray line = "\r" + parts.join("  |  ").toLocal8Bit() + "\033[K";
    (void)!write(STDERR_FILENO, line.constData(), static_cast<std::size_t>(line.size()));
}

void Progress::Clear() {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (slots_.empty()) return;
    slots_.clear();
    const char clear[] = "\r\033[K";
    (void)!write(STDERR_FILENO, clear, sizeof clear - 1);
}

QString Bar(int done, int total, int width = 24) {
    const int filled = total > 0 ? done * width / total : width;
    return "[" + QString(filled, '#') + QString(width - filled, '.') + "]";
}

QString FileForPanel(const QString& pattern, const QString& port, int address) {
    QString p = port;
    p.replace('/', '_');
    QString out = pattern;
    out.replace("{address}", QString::number(address));
    out.replace("{port}", p.startsWith('_') ? p.mid(1) : p);
    return out;
}

QDateTime NextFullMinute(const QDateTime& now) {
    QDateTime t = now.addSecs(60);
    t.setTime(QTime(t.time().hour(), t.time().minute(), 0));
    return t;
}

QString CheckArguments(const Options& o) {
    auto blockNamed = [](const QString& name) { return FindBlock(name.toStdString()); };
    if (o.command == "read") {
        for (const QString& b : o.arguments)
            if (!blockNamed(b))
                return QStringLiteral(
                           "read: no block '%1' (blocks: comm, bus, lines, clock, "
                           "brightness, status, slaves, recalibration)")
                    .arg(b);
    } else if (o.command == "write") {
        const QString name = o.arguments.first();
        const BlockInfo* block = blockNamed(name);
        if (!block) return QStringLiteral("write: no block '%1'").arg(name);
        if (name == "comm") return "write comm: use change-comm, so that the PC follows";
        if (name == "clock") return "write clock: use clock --set or clock --sync";
        if (name == "status") return "write status: use status --ack FLAG...";
        Registers scratch;
        for (const RegisterRange& r : block->read)
            for (int reg = r.first; reg < r.first + r.count; ++reg)
                scratch[reg] = 0;
        for (const QString& a : o.arguments.mid(1)) {
            const QString field = a.section('=', 0, 0);
            const QString value = a.section('=', 1);
            if (!backup::FieldWritten(*block, field) && backup::FieldNames(*block).contains(field))
                return QStringLiteral("write %1: %2 is never written to the panel")
                    .arg(name, field);
            const QString error = backup::SetField(*block, field, value, scratch);
            if (!error.isEmpty()) return QStringLiteral("write %1: %2: %3").arg(name, field, error);
        }
    } else if (o.command == "clock" && !o.setTime.isEmpty()) {
        const QDateTime t = QDateTime::fromString(o.setTime, "yyyy-MM-ddTHH:mm");
        if (!t.isValid())
            return QStringLiteral("clock --set %1: give the date and time as YYYY-MM-DDTHH:MM")
                .arg(o.setTime);
    } else if (o.command == "status") {
        for (const QString& flag : o.arguments) {
            bool known = false;
            for (const backup::StatusFlag& f : backup::StatusFlags()) {
                if (flag != QLatin1String(f.name)) continue;
                known = true;
                if (!f.clearable)
                    return QStringLiteral(
                               "status --ack %1: this flag cannot be cleared (the panel "
                               "clears it when the device answers again)")
                        .arg(flag);
            }
            if (!known)
                return QStringLiteral("status --ack: no flag '%1' (flags: %2)")
                    .arg(flag, backup::FieldNames(*FindBlock("status")).join(", "));
        }
    } else if (o.command == "backup" && (o.addresses.size() > 1 || o.ports.size() > 1)) {
        const QString file = o.arguments.first();
        if (!file.contains("{address}") && o.addresses.size() > 1)
            return "backup: several panels need a file name with {address}, one file each";
        if (!file.contains("{port}") && o.ports.size() > 1)
            return "backup: several ports need a file name with {port}, one file each";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

struct PortJob::Impl {
    const Shared& shared;
    const Options& o;
    QString portName;
    int slot;
    Link link;
    Engine engine{link};

    FrameLinePrinter tracePrinter{stderr};

    Impl(const Shared& s, QString name, int sl)
        : shared(s), o(s.options), portName(std::move(name)), slot(sl) {
        if (o.trace) link.observer = &tracePrinter;
    }

    bool Cancelled() const { return shared.cancel.load(); }

    void Note(PanelReport& r, const QString& text) {
        if (!o.quiet) r.output << text;
    }

    void Fail(PanelReport& r, int code, const QString& text) {
        r.exitCode = std::max(r.exitCode, code);
        r.errors << text;
        r.json.insert("error", text);
    }

    void Interrupted(PanelReport& r) {
        r.exitCode = kInterrupted;
        r.errors << "interrupted";
        r.json.insert("error", "interrupted");
    }

    QString Who() const {
        return QStringLiteral("%1 address %2").arg(portName).arg(link.settings.slaveAddress);
    }

    jobs::Control Control() const { return {&shared.cancel, {}}; }

    // A job's failure in the command line's words.
    Failure FailureOf(const jobs::Failure& f) const {
        if (f.cancelled) return Failure{kInterrupted, "interrupted"};
        const char* doing = f.during == jobs::During::Reading       ? "reading"
                            : f.during == jobs::During::ReadingBack ? "reading back"
                                                                    : "writing";
        return Failure{ExitCodeOf(f.result),
                       QStringLiteral("%1: %2 %3 %4 (%5)")
                           .arg(Who(), QString::fromStdString(Describe(f.result)), doing, f.block,
                                RangeText(f.range))};
    }

    std::optional<Failure> ReadBlock(const BlockInfo& block, Registers& out) {
        const jobs::ReadOutcome r = jobs::ReadBlocks(engine, {&block}, Control());
        if (r.failure) return FailureOf(*r.failure);
        out = r.blocks.at(Name(block));
        return std::nullopt;
    }

    // Writes one block and reads it back into `back`.
    std::optional<Failure> WriteBlock(const BlockInfo& block, const Registers& regs,
                                      Registers& back) {
        const jobs::WriteOutcome w =
            jobs::WriteBlocks(link, engine, {&block}, {{Name(block), regs}}, Control(), "hb27ctl");
        if (w.failure) {
            Failure f = FailureOf(*w.failure);
            f.partly = w.partRanges.join(", ");
            return f;
        }
        back = w.back.at(Name(block));
        return std::nullopt;
    }

    // The written fields whose registers read back otherwise than sent.
    QStringList ReadBackDiffers(const BlockInfo& block, const Registers& sent,
                                const Registers& back) {
        QStringList out;
        for (const backup::Difference& d : backup::Diff(block, back, sent))
            out << QStringLiteral("%1.%2: sent %3, reads back %4")
                       .arg(d.block, d.field, d.file, d.panel);
        return out;
    }

    void Table(PanelReport& r, const BlockInfo& block, const Registers& regs) {
        const QList<backup::FieldValue> fields = backup::DecodeBlock(block, regs);
        QStringList regText;
        for (const RegisterRange& range : block.read)
            regText << (range.count == 1 ? QString::number(range.first)
                                         : QStringLiteral("%1..%2")
                                               .arg(range.first)
                                               .arg(range.first + range.count - 1));
        r.output << QStringLiteral("%1 (%2)").arg(Name(block), regText.join(", "));
        int width = 0;
        for (const auto& f : fields)
            width = std::max(width, static_cast<int>(f.name.size()));
        for (const auto& f : fields) {
            QString line = QStringLiteral("  %1  %2").arg(f.name.leftJustified(width), f.text);
            if (!f.valid) line += "   (not a value the screens send)";
            r.output << line;
        }
    }

    QJsonObject BlocksJson(const std::map<QString, Registers>& blocks) {
        QJsonObject out;
        for (const auto& [name, regs] : blocks)
            out.insert(name, backup::BlockJson(*FindBlock(name.toStdString()), regs));
        return out;
    }

    // -----------------------------------------------------------------------------------------

    void Read(PanelReport& r) {
        std::vector<const BlockInfo*> blocks;
        for (const QString& name : o.arguments)
            blocks.push_back(FindBlock(name.toStdString()));
        if (blocks.empty())
            for (const BlockInfo& b : PanelBlocks())
                blocks.push_back(&b);
        std::map<QString, Registers> got;
        for (const BlockInfo* block : blocks) {
            Registers regs;
            if (const auto f = ReadBlock(*block, regs)) return Fail(r, f->exitCode, f->text);
            got[Name(*block)] = regs;
            Table(r, *block, regs);
        }
        r.json.insert("blocks", BlocksJson(got));
    }

    void Write(PanelReport& r) {
        const BlockInfo& block = *FindBlock(o.arguments.first().toStdString());
        Registers regs;
        if (const auto f = ReadBlock(block, regs)) return Fail(r, f->exitCode, f->text);
        const Registers before = regs;
        for (const QString& a : o.arguments.mid(1)) {
            const QString error =
                backup::SetField(block, a.section('=', 0, 0), a.section('=', 1), regs);
            if (!error.isEmpty()) return Fail(r, kUsage, error);
        }
        const QList<backup::Problem> problems = backup::CheckBlock(block, regs);
        if (!problems.isEmpty()) {
            return Fail(r, kUsage,
                        QStringLiteral("%1: nothing written: the block would hold %2")
                            .arg(Who(), problems.first().Text()));
        }
        for (const backup::Difference& d : backup::Diff(block, before, regs))
            r.output << QStringLiteral("%1.%2: %3 -> %4").arg(d.block, d.field, d.panel, d.file);
        Registers back;
        if (const auto f = WriteBlock(block, regs, back)) return Fail(r, f->exitCode, f->text);
        const QStringList differs = ReadBackDiffers(block, regs, back);
        r.json.insert("blocks", BlocksJson({{Name(block), back}}));
        if (!differs.isEmpty())
            return Fail(r, kReadBackDiffers,
                        QStringLiteral("%1: read back differs: %2").arg(Who(), differs.join("; ")));
        Note(r, QStringLiteral("%1: written and read back").arg(Who()));
    }

    void Backup(PanelReport& r) {
        jobs::Control control = Control();
        control.step = [&](const jobs::Step& step) {
            shared.progress.Set(slot, QStringLiteral("%1 backup %2 %3")
                                          .arg(Who(), Bar(step.index, step.total), step.block));
        };
        const jobs::ReadOutcome read = jobs::ReadBlocks(engine, jobs::AllBlocks(), control);
        shared.progress.Set(slot, {});
        if (read.failure) {
            const Failure f = FailureOf(*read.failure);
            return Fail(r, f.exitCode, f.text + " (no file written)");
        }
        const backup::Backup b = jobs::MakeBackup(link, read.blocks);
        const QString file =
            FileForPanel(o.arguments.first(), portName, link.settings.slaveAddress);
        const QString error = backup::SaveFile(file, b);
        if (!error.isEmpty()) return Fail(r, kBadFile, "cannot write " + error);
        r.json.insert("file", file);
        r.json.insert("blocks", BlocksJson(b.blocks));
        Note(r, QStringLiteral("%1: backed up to %2").arg(Who(), file));
    }

    // The file's blocks a restore writes, in order; comm only when asked for.
    std::vector<const BlockInfo*> RestoreBlocks(bool withComm) {
        return jobs::RestoreBlocks(shared.file->blocks, withComm);
    }

    void Diff(PanelReport& r, bool showComm) {
        QJsonArray differences;
        int count = 0;
        for (const BlockInfo* block : RestoreBlocks(showComm)) {
            Registers panel;
            if (const auto f = ReadBlock(*block, panel)) return Fail(r, f->exitCode, f->text);
            const auto diffs = backup::Diff(*block, panel, shared.file->blocks.at(Name(*block)));
            // comm is shown, but a restore changes it only when asked to.
            const bool onRequest = block->restoreOnRequest && !o.withComm;
            for (const backup::Difference& d : diffs) {
                QString line =
                    QStringLiteral("%1.%2: %3 -> %4").arg(d.block, d.field, d.panel, d.file);
                if (onRequest) line += "   (restored only with --with-comm)";
                r.output << line;
                differences.append(QJsonObject{{"block", d.block},
                                               {"field", d.field},
                                               {"panel", d.panel},
                                               {"file", d.file},
                                               {"restored", !onRequest}});
                if (!onRequest) ++count;
            }
        }
        r.json.insert("differences", differences);
        if (count == 0)
            Note(r, QStringLiteral("%1: the same as the file").arg(Who()));
        else
            Note(r, QStringLiteral("%1: %2 field(s) would change").arg(Who()).arg(count));
    }

    void Restore(PanelReport& r) {
        if (o.dryRun) return Diff(r, o.withComm);
        const std::vector<const BlockInfo*> blocks = RestoreBlocks(o.withComm);
        jobs::Control control = Control();
        control.step = [&](const jobs::Step& step) {
            shared.progress.Set(slot, QStringLiteral("%1 restore %2 %3")
                                          .arg(Who(), Bar(step.index, step.total), step.block));
        };
        const QString before = LineNow();
        const jobs::WriteOutcome w =
            jobs::WriteBlocks(link, engine, blocks, shared.file->blocks, control, "hb27ctl");
        shared.progress.Set(slot, {});
        QStringList written = w.written;
        QStringList notWritten = w.notWritten;
        if (!w.partBlock.isEmpty()) {
            written << QStringLiteral("%1 (only %2)").arg(w.partBlock, w.partRanges.join(", "));
            notWritten.prepend(w.partBlock + QStringLiteral(" (the rest)"));
        }
        r.json.insert("written", QJsonArray::fromStringList(written));
        if (w.failure) {
            r.json.insert("notWritten", QJsonArray::fromStringList(notWritten));
            const Failure f = w.failure->during == jobs::During::Changing && w.comm
                                  ? CommFailure(*w.comm, before)
                                  : FailureOf(*w.failure);
            return Fail(r, f.exitCode,
                        QStringLiteral("%1; written: %2; not written: %3")
                            .arg(f.text, written.isEmpty() ? "none" : written.join(", "),
                                 notWritten.join(", ")));
        }
        if (w.comm && !w.comm->Ok())
            return Fail(r, CommFailure(*w.comm, before).exitCode,
                        CommFailure(*w.comm, before).text);
        if (w.comm) NoteComm(r, *w.comm, before);
        QStringList differs;
        for (const BlockInfo* block : blocks) {
            const auto back = w.back.find(Name(*block));
            if (back != w.back.end())
                differs +=
                    ReadBackDiffers(*block, shared.file->blocks.at(Name(*block)), back->second);
        }
        if (!differs.isEmpty()) {
            r.json.insert("readBackDiffers", QJsonArray::fromStringList(differs));
            return Fail(r, kReadBackDiffers,
                        QStringLiteral("%1: restored, but the read-back differs: %2")
                            .arg(Who(), differs.join("; ")));
        }
        Note(r,
             QStringLiteral("%1: restored %2, read back the same")
                 .arg(Who(), written.isEmpty() ? QStringLiteral("nothing") : written.join(", ")));
    }

    // The PC's line and the panel's address now: "address 1, 9600 8n2".
    QString LineNow() const {
        return QStringLiteral("address %1, %2")
            .arg(link.settings.slaveAddress)
            .arg(LineText(link.settings.frameFormatIndex, link.settings.baudIndex));
    }

    // A communication change that did not end with the panel answering at its new settings.
    Failure CommFailure(const jobs::CommOutcome& c, const QString& before) const {
        const QString after = QStringLiteral("address %1, %2")
                                  .arg(link.image[4000])
                                  .arg(LineText(c.after.frameFormatIndex, c.after.baudIndex));
        switch (c.status) {
            case jobs::CommStatus::Confirmed:
                break;
            case jobs::CommStatus::Refused: {
                EngineResult refused;
                refused.status = EngineStatus::Exception;
                refused.exceptionCode = c.refusal;
                return Failure{kRefused,
                               QStringLiteral("%1: %2 writing comm; nothing changed")
                                   .arg(Who(), QString::fromStdString(Describe(refused)))};
            }
            case jobs::CommStatus::NotOpen:
            case jobs::CommStatus::ReopenFailed:
                return Failure{kPortFailed, PortFailureLine(portName, link.port)};
            case jobs::CommStatus::Differs:
                return Failure{kReadBackDiffers, QStringLiteral("%1: comm reads back %2, %3, %4")
                                                     .arg(Who())
                                                     .arg(c.back[0])
                                                     .arg(c.back[1])
                                                     .arg(c.back[2])};
            case jobs::CommStatus::NoAnswer:
                break;
        }
        return Failure{kNoAnswer,
                       QStringLiteral("%1: no answer at the new settings (%2; it was at %3): find "
                                      "it with hb27ctl scan")
                           .arg(Who(), after, before)};
    }

    // Where the panel answers from now on.
    void NoteComm(PanelReport& r, const jobs::CommOutcome& c, const QString& before) {
        const int address = static_cast<int>(c.back[0]);
        const QString format = QString::fromLatin1(FrameFormatText(c.after.frameFormatIndex));
        const int baud = static_cast<int>(BaudOfIndex(c.after.baudIndex));
        r.json.insert("now", QJsonObject{{"address", address}, {"format", format}, {"baud", baud}});
        Note(r, QStringLiteral("%1: %2 -> address %3, %4; from now on: --address %3 --format %5 "
                               "--baud %6")
                    .arg(portName, before)
                    .arg(address)
                    .arg(LineText(c.after.frameFormatIndex, c.after.baudIndex), format)
                    .arg(baud));
    }

    // The change of the panel's own address, format and speed, as the communication change
    // screen makes it; the PC follows to the new line.
    std::optional<Failure> ChangeComm(PanelReport& r, std::uint32_t address,
                                      std::uint32_t formatIndex, std::uint8_t baudIndex) {
        const QString before = LineNow();
        const jobs::CommOutcome c = jobs::ChangeComm(
            link,
            {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(formatIndex), baudIndex},
            "hb27ctl");
        if (!c.Ok()) return CommFailure(c, before);
        NoteComm(r, c, before);
        return std::nullopt;
    }

    void ChangeCommCommand(PanelReport& r) {
        const BlockInfo& comm = *FindBlock("comm");
        Registers now;
        if (const auto f = ReadBlock(comm, now)) return Fail(r, f->exitCode, f->text);
        const std::uint32_t address =
            o.toAddress ? static_cast<std::uint32_t>(*o.toAddress) : now[4000];
        const std::uint32_t format = o.toFormat ? *o.toFormat : now[4001];
        const auto baud = o.toBaud ? o.toBaud : ExactBaudIndexOfSpeedCode(now[4002]);
        if (address < 1 || address > 247 || format > 3 || !baud)
            return Fail(
                r, kUsage,
                QStringLiteral("%1: the panel's own settings (%2, %3, %4) are not all valid: "
                               "give all of --to-address, --to-format and --to-baud")
                    .arg(Who())
                    .arg(now[4000])
                    .arg(now[4001])
                    .arg(now[4002]));
        if (const auto f = ChangeComm(r, address, format, *baud)) Fail(r, f->exitCode, f->text);
    }

    void Clock(PanelReport& r) {
        const BlockInfo& clock = *FindBlock("clock");
        auto show = [&](const Registers& regs) {
            const auto fields = backup::DecodeBlock(clock, regs);
            r.output << QStringLiteral("%1: clock %2 %3 (PC: %4)")
                            .arg(Who(), fields[0].text, fields[1].text,
                                 QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
            r.json.insert("blocks", BlocksJson({{"clock", regs}}));
        };
        if (!o.sync && o.setTime.isEmpty()) {
            Registers regs;
            if (const auto f = ReadBlock(clock, regs)) return Fail(r, f->exitCode, f->text);
            return show(regs);
        }
        QDateTime at = QDateTime::fromString(o.setTime, "yyyy-MM-ddTHH:mm");
        if (o.sync) {
            // Seconds do not reach the panel: set it at the full minute, to that minute.
            at = NextFullMinute(QDateTime::currentDateTime());
            while (QDateTime::currentDateTime() < at) {
                if (Cancelled()) return Interrupted(r);
                const qint64 left = QDateTime::currentDateTime().msecsTo(at);
                shared.progress.Set(slot, QStringLiteral("%1: setting the clock at %2 (%3 s)")
                                              .arg(Who(), at.toString("HH:mm:ss"))
                                              .arg((left + 999) / 1000));
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 100)));
            }
            shared.progress.Set(slot, {});
        }
        Registers regs = {
            {4022, static_cast<std::uint32_t>(at.date().year())},
            {4023, static_cast<std::uint32_t>(at.date().month() * 100 + at.date().day())},
            {4024, static_cast<std::uint32_t>(at.time().hour() * 100 + at.time().minute())}};
        if (const auto f = WriteClock(regs)) return Fail(r, f->exitCode, f->text);
        Registers back;
        if (const auto f = ReadBlock(clock, back)) return Fail(r, f->exitCode, f->text);
        // The panel's clock runs on: a minute may have passed since.
        const QDateTime sent(at.date(), QTime(at.time().hour(), at.time().minute()));
        const QDateTime got(
            QDate(static_cast<int>(back[4022]), static_cast<int>(back[4023] / 100),
                  static_cast<int>(back[4023] % 100)),
            QTime(static_cast<int>(back[4024] / 100), static_cast<int>(back[4024] % 100)));
        show(back);
        if (!got.isValid() || got < sent || got > sent.addSecs(60))
            Fail(r, kReadBackDiffers,
                 QStringLiteral("%1: the clock reads back %2, not %3")
                     .arg(Who(), got.toString("yyyy-MM-dd HH:mm"),
                          sent.toString("yyyy-MM-dd HH:mm")));
    }

    std::optional<Failure> WriteClock(const Registers& regs) {
        RegisterImage staged = link.image;
        backup::StoreRegisters(regs, staged);
        const EngineResult w = engine.Write(FindBlock("clock")->read.front(), staged);
        if (w.Ok()) return std::nullopt;
        return Failure{ExitCodeOf(w), QStringLiteral("%1: %2 writing the clock")
                                          .arg(Who(), QString::fromStdString(Describe(w)))};
    }

    void Status(PanelReport& r) {
        const BlockInfo& status = *FindBlock("status");
        Registers regs;
        if (const auto f = ReadBlock(status, regs)) return Fail(r, f->exitCode, f->text);
        auto setFlags = [](const Registers& v) {
            QStringList set;
            for (const backup::StatusFlag& f : backup::StatusFlags())
                if ((v.at(f.reg) >> f.bit) & 1) set << QString::fromLatin1(f.name);
            return set;
        };
        if (o.ack) {
            // As the status screen writes back: only the flags it shows, the cleared ones off.
            std::uint32_t shown4029 = 0, shown4030 = 0;
            for (const backup::StatusFlag& f : backup::StatusFlags())
                (f.reg == 4029 ? shown4029 : shown4030) |= 1u << f.bit;
            Registers next = {{4029, regs[4029] & shown4029}, {4030, regs[4030] & shown4030}};
            for (const backup::StatusFlag& f : backup::StatusFlags())
                if (o.arguments.contains(QLatin1String(f.name))) next[f.reg] &= ~(1u << f.bit);
            RegisterImage staged = link.image;
            backup::StoreRegisters(next, staged);
            const EngineResult w = engine.Write(FindBlock("status")->read.front(), staged);
            if (!w.Ok())
                return Fail(r, ExitCodeOf(w),
                            QStringLiteral("%1: %2 writing the status flags")
                                .arg(Who(), QString::fromStdString(Describe(w))));
            if (const auto f = ReadBlock(status, regs)) return Fail(r, f->exitCode, f->text);
            QStringList again;
            for (const QString& flag : setFlags(regs))
                if (o.arguments.contains(flag)) again << flag;
            if (!again.isEmpty()) {
                Fail(r, kReadBackDiffers,
                     QStringLiteral("%1: set again by the panel (its condition persists): %2")
                         .arg(Who(), again.join(", ")));
            }
        }
        const QStringList set = setFlags(regs);
        r.output << QStringLiteral("%1: status flags set: %2")
                        .arg(Who(), set.isEmpty() ? QStringLiteral("none") : set.join(", "));
        r.json.insert("blocks", BlocksJson({{"status", regs}}));
        r.json.insert("set", QJsonArray::fromStringList(set));
    }

    // -----------------------------------------------------------------------------------------

    PanelReport Scan() {
        PanelReport r;
        r.port = portName;
        QJsonArray found;
        jobs::ScanPlan plan;
        plan.portIndex = link.settings.portIndex;
        plan.settings = ScanOrder(o.scanFormats, o.scanBauds, {o.formatIndex, o.baudIndex});
        plan.addresses = o.scanAddresses;
        plan.stopAtFirst = !o.scanAll;
        plan.budget = std::chrono::milliseconds(o.timeoutMs.value_or(kScanAnswerBudget.count()));
        plan.retries = o.retries.value_or(0);
        const jobs::ScanOutcome s = jobs::Scan(
            link, plan, &shared.cancel,
            [&](const jobs::ScanProbe& p) {
                shared.progress.Set(
                    slot, QStringLiteral("%1 scan %2 %3 address %4")
                              .arg(portName, Bar(p.done, p.total),
                                   LineText(p.setting.frameFormatIndex, p.setting.baudIndex))
                              .arg(p.address));
            },
            [&](const jobs::ScanFound& f) {
                const QString format =
                    QString::fromLatin1(FrameFormatText(f.setting.frameFormatIndex));
                const int baud = static_cast<int>(BaudOfIndex(f.setting.baudIndex));
                QString line = QStringLiteral("%1: panel at address %2, %3 %4")
                                   .arg(portName)
                                   .arg(f.address)
                                   .arg(baud)
                                   .arg(format);
                if (f.probe.status == EngineStatus::Exception)
                    line += QStringLiteral(" (it refused the read: exception %1)")
                                .arg(f.probe.exceptionCode);
                r.output << line;
                found.append(
                    QJsonObject{{"address", f.address}, {"format", format}, {"baud", baud}});
            });
        shared.progress.Set(slot, {});
        r.json.insert("found", found);
        if (s.portFailed) {
            Fail(r, kPortFailed, PortFailureLine(portName, link.port));
        } else if (s.cancelled) {
            Interrupted(r);
        } else if (found.isEmpty()) {
            QStringList tried;
            for (const ScanSetting& setting : plan.settings)
                tried << LineText(setting.frameFormatIndex, setting.baudIndex);
            Fail(r, kNoAnswer,
                 QStringLiteral("%1: no panel answered at addresses %2..%3 (%4)")
                     .arg(portName)
                     .arg(o.scanAddresses.front())
                     .arg(o.scanAddresses.back())
                     .arg(tried.join(", ")));
        }
        return r;
    }
};

PortJob::PortJob(const Shared& shared, QString portName, int slot, std::uint8_t portIndex)
    : shared_(shared), portName_(std::move(portName)), slot_(slot), portIndex_(portIndex) {}

std::vector<PanelReport> PortJob::Run() {
    Impl job(shared_, portName_, slot_);
    const Options& o = shared_.options;
    job.link.settings.portIndex = portIndex_;
    job.link.settings.frameFormatIndex = o.formatIndex;
    job.link.settings.baudIndex = o.baudIndex;
    if (o.timeoutMs) job.engine.options.answerBudget = std::chrono::milliseconds(*o.timeoutMs);
    job.engine.options.retries = o.retries.value_or(1);
    job.engine.options.cancel = &shared_.cancel;
    const QString path = QString::fromStdString(ResolvePortPath(PortNames[portIndex_]));

    if (o.command == "scan") {
        PanelReport r = job.Scan();
        r.path = path;
        r.json.insert("port", portName_);
        r.json.insert("path", path);
        r.json.insert("exitCode", r.exitCode);
        return {r};
    }

    std::vector<PanelReport> reports;
    const bool open = OpenPort(job.link, portIndex_, o.formatIndex, o.baudIndex) == 1;
    for (std::size_t i = 0; i < o.addresses.size(); ++i) {
        const int address = o.addresses[i];
        PanelReport r;
        r.port = portName_;
        r.path = path;
        r.address = address;
        job.link.settings.slaveAddress = static_cast<std::uint8_t>(address);
        if (!open) {
            job.Fail(r, kPortFailed, PortFailureLine(portName_, job.link.port));
        } else if (job.Cancelled()) {
            job.Interrupted(r);
        } else if (o.command == "read") {
            job.Read(r);
        } else if (o.command == "write") {
            job.Write(r);
        } else if (o.command == "backup") {
            job.Backup(r);
        } else if (o.command == "restore") {
            job.Restore(r);
        } else if (o.command == "diff") {
            job.Diff(r, true);
        } else if (o.command == "clock") {
            job.Clock(r);
        } else if (o.command == "status") {
            job.Status(r);
        } else if (o.command == "change-comm") {
            job.ChangeCommCommand(r);
        }
        shared_.progress.Set(slot_, {});
        r.json.insert("port", portName_);
        r.json.insert("path", path);
        r.json.insert("address", address);
        r.json.insert("exitCode", r.exitCode);
        reports.push_back(std::move(r));
    }
    ClosePort(job.link);
    return reports;
}

}  // namespace hb27::cli
