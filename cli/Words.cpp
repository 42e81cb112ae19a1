#include "cli/Words.h"

#include <QCoreApplication>

#include "cli/Options.h"
#include "lang/Language.h"
#include "link/LinkSettings.h"

namespace hb27::cli {
namespace {
// This file's words, for the translations.
struct CliWords {
    Q_DECLARE_TR_FUNCTIONS(CliWords)
};
}  // namespace

QString PortProblemText(const PortDiagnosis& d) {
    using K = PortDiagnosis::Kind;
    const QString path = QString::fromStdString(d.path);
    const QString group = QString::fromStdString(d.group);
    switch (d.kind) {
        case K::None:
            return path;
        case K::Missing:
            return path + CliWords::tr(": no such device (is the adapter plugged in?)");
        case K::NoDevice:
            return path + CliWords::tr(": no device behind it (is the adapter plugged in?)");
        case K::LineCut:
            return path + CliWords::tr(": the line was cut (cable or adapter unplugged?)");
        case K::NotSerial:
            return path + CliWords::tr(": not a serial port");
        case K::Denied:
            return path + CliWords::tr(": permission denied");
        case K::OwnerOnly:
            return path +
                   CliWords::tr(
                       ": permission denied (only its owner may open it: ask whoever runs this "
                       "machine for access to the device)");
        case K::GroupNotInSession:
            return path + CliWords::tr(
                              ": permission denied (your user is in the group %1, "
                              "but this session is not yet: log out and in again)")
                              .arg(group);
        case K::NotInGroup:
            return path + CliWords::tr(
                              ": permission denied (add yourself to the group %1: "
                              "sudo usermod -aG %1 $USER, then log in again)")
                              .arg(group);
        case K::Busy: {
            if (d.holderPid <= 0) return path + CliWords::tr(": in use by another program");
            if (d.holderIsUs)
                return path +
                       CliWords::tr(": in use by this very program (process %1)").arg(d.holderPid);
            if (d.holderName.empty())
                return path + CliWords::tr(": in use by process %1").arg(d.holderPid);
            return path + CliWords::tr(": in use by the program %1 (process %2)")
                              .arg(QString::fromStdString(d.holderName))
                              .arg(d.holderPid);
        }
        case K::Refused:
            return path +
                   CliWords::tr(
                       ": connection refused (server off, wrong TCP port, or the port taken by "
                       "another user?)");
        case K::NoRoute:
            return path + CliWords::tr(": no route to the server (network down or wrong address?)");
        case K::TimedOut:
            return path +
                   CliWords::tr(
                       ": timed out: the server does not answer (off, or behind a firewall?)");
        case K::NameUnresolved:
            return path + CliWords::tr(": the host name does not resolve (spelling? name server?)");
        case K::BadName:
            return path +
                   CliWords::tr(
                       ": not a whole network port name (socket://HOST:PORT, rfc2217://HOST:PORT, "
                       "modbus-tcp://HOST[:PORT])");
        case K::ConnectionLost:
            return path +
                   CliWords::tr(
                       ": the server closed the connection (restarted, or another user took the "
                       "port?)");
        case K::LineRefused:
            return path +
                   CliWords::tr(
                       ": the server refused the line settings (is it an RFC 2217 port? does it "
                       "have that speed?)");
        case K::LineTimedOut:
            return path +
                   CliWords::tr(
                       ": the server did not acknowledge the line settings (is it an RFC 2217 "
                       "port?)");
        case K::GatewayNoPath:
            return path + CliWords::tr(": the gateway finds no path to the panel (exception 0x0A)");
        case K::GatewayNoAnswer:
            return path + CliWords::tr(": the panel did not answer the gateway (exception 0x0B)");
        case K::LooksTelnet:
            return path + CliWords::tr(
                              ": the server speaks Telnet: it looks like an RFC 2217 port (use "
                              "rfc2217://)");
        case K::Other:
            break;
    }
    return path + CliWords::tr(": system error (%1)")
                      .arg(QString::fromStdString(SystemErrorText(d.error)));
}

QString PortFailureLine(const QString& portName, const ModbusPort& port) {
    // The holder of a busy port, and for a permission the advice that helps (the window gives
    // the same in Spanish).
    const QString problem = PortProblemText(DiagnosePort(port.lastOpenPath, port.lastOpenError));
    return portName == QString::fromStdString(port.lastOpenPath) ? problem
                                                                 : portName + ": " + problem;
}

QString LineText(std::uint8_t formatIndex, std::uint8_t baudIndex) {
    return QStringLiteral("%1 %2").arg(BaudOfIndex(baudIndex)).arg(FrameFormatText(formatIndex));
}

QString RangeText(RegisterRange r) {
    return QStringLiteral("%1 x%2").arg(r.first).arg(r.count);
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

Failure FailureOf(const QString& who, const jobs::Failure& f) {
    if (f.cancelled) return Failure{kInterrupted, CliWords::tr("interrupted")};
    const QString doing = f.during == jobs::During::Reading       ? CliWords::tr("reading")
                          : f.during == jobs::During::ReadingBack ? CliWords::tr("reading back")
                                                                  : CliWords::tr("writing");
    return Failure{ExitCodeOf(f.result),
                   QStringLiteral("%1: %2 %3 %4 (%5)")
                       .arg(who, ResultText(f.result), doing, f.block, RangeText(f.range))};
}

Failure WriteFailure(const QString& who, const EngineResult& result, const QString& what) {
    return Failure{ExitCodeOf(result),
                   CliWords::tr("%1: %2 writing %3").arg(who, ResultText(result), what)};
}

}  // namespace hb27::cli
