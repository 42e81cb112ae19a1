#include "link/exchange/Port.h"

#include <algorithm>
#include <cerrno>

#include "link/exchange/EchoDroppingLine.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"

namespace hb27 {
namespace {

// The line went away under the open port: let it go as ClosePort does, so that the next
// transaction opens it afresh by its name and no lock file of ours is left behind.
void LoseLine(Link& link, int error) {
    const std::string name = link.port.lastOpenPath;
    ClosePort(link);
    link.port.lostError = error;
    NoteLine(link, FrameDirection::LineLost, name, error);
}

// What a call on the line left to be told: a gateway's exception, bytes of no request (shown
// to the monitor as stray), a sign of the wrong kind of port, and a line that went away (let
// go). False when the line is gone.
bool AfterLineCall(Link& link) {
    ModbusPort& port = link.port;
    Transport& line = *port.line;
    port.gatewayException = line.gatewayException();
    if (line.warning() != 0) port.lineWarning = line.warning();
    std::vector<std::uint8_t> stray = line.TakeStray();
    if (!stray.empty() && link.observer) {
        FrameRecord r = Stamped(link, FrameDirection::Stray);
        r.bytes = std::move(stray);
        if (link.trace)
            link.trace->Note(std::move(r));
        else
            link.observer->FrameSeen(r);
    }
    if (const int error = line.lost()) {
        LoseLine(link, error);
        return false;
    }
    return true;
}

}  // namespace

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    LineHold hold(link.owner, kProgramHolder);  // opening is driving the line too
    if (port.isOpen()) ClosePort(link);

    auto fail = [&](int error) {
        port.lastOpenError = error;
        NoteLine(link, FrameDirection::PortFailed, port.lastOpenPath, error);
        return -1;
    };

    const std::string path = ResolvePortPath(link, portIndex);
    port.lastOpenPath = path;
    if (path.empty()) return fail(ENOENT);
    std::unique_ptr<Transport> line = MakeTransport(path, link.waiter);
    if (const int error = line->Open(frameFormatIndex, baudIndex)) return fail(error);

    // Where the bus's own bytes come through, an adapter's echo may too: the exchanges drop it
    // when the link says so (LinkSettings::dropEcho, set again before each request).
    if (line->traits().carriesBusBytes) line = std::make_unique<EchoDroppingLine>(std::move(line));
    port.handle = line->descriptor();
    port.line = std::move(line);
    port.gatewayException = 0;
    port.lastOpenError = 0;
    port.lostError = 0;
    port.lineWarning = 0;
    link.settings.portIndex = portIndex;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    return 1;
}

int CheckPortPath(const std::string& path) {
    return CheckLinePath(path);
}

int ClosePort(Link& link) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) return 0;
    port.line.reset();
    // The number may soon belong to another file: a closed port keeps none.
    port.handle = ModbusPort::kNoHandle;
    return 1;
}

int SendRequest(Link& link, std::size_t length) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) return 0;
    length = std::min(length, ModbusPort::kBufferSize);
    port.line->SetEchoDropping(link.settings.dropEcho);
    const int sent = port.line->Send(port.txBuffer.data(), length);
    return AfterLineCall(link) ? sent : 0;
}

int PendingBytes(const Link& link) {
    return link.port.isOpen() ? link.port.line->Counted() : 0;
}

int PendingBytes(Link& link) {
    if (!link.port.isOpen()) return 0;
    const int n = link.port.line->Pending();
    return AfterLineCall(link) ? n : 0;
}

int ReceiveReply(Link& link) {
    ModbusPort& port = link.port;
    const int waiting = PendingBytes(link);
    if (waiting <= 0) return 0;
    const std::size_t want =
        std::min<std::size_t>(static_cast<std::size_t>(waiting), ModbusPort::kBufferSize);
    const int got = port.line->ReadCounted(port.rxBuffer.data(), want);
    if (!AfterLineCall(link)) return 0;
    // Bytes beyond the buffer belong to no reply of ours: drop them rather than let them spoil
    // the next transaction.
    if (static_cast<std::size_t>(waiting) > ModbusPort::kBufferSize) port.line->DropWaiting();
    return got;
}

bool WaitForBytes(Link& link, std::chrono::microseconds timeout) {
    return link.port.isOpen() && link.port.line->Wait(timeout);
}

int ReadBytes(Link& link, std::uint8_t* into, std::size_t room) {
    if (!link.port.isOpen()) {
        errno = EBADF;
        return -1;
    }
    const int n = link.port.line->Read(into, room);
    const int error = errno;
    if (!AfterLineCall(link)) {
        errno = error != 0 ? error : EPIPE;
        return -1;
    }
    errno = error;
    return n;
}

int SetPortLine(Link& link, std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    if (PortTraits(link).lineSetting != TransportTraits::LineSetting::OnConnection) return 0;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    link.port.line->SetLine(frameFormatIndex, baudIndex);
    return AfterLineCall(link) ? 1 : 0;
}

TransportTraits PortTraits(const Link& link) {
    return link.port.isOpen() ? link.port.line->traits() : TransportTraits{};
}

std::chrono::milliseconds NetworkAllowance(const Link& link) {
    return PortTraits(link).allowance;
}

std::string ResolvePortPath(const Link& link, std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    if (std::string path = EnvironmentPortPath(portIndex); !path.empty()) return path;
    if (link.portLookup) {
        if (std::string path = link.portLookup(portIndex); !path.empty()) return path;
    }
    return DefaultPortPath(portIndex);
}

int CheckReply(Link& link, std::uint8_t slave) {
    const int n = ReceiveReply(link);
    return CheckReplyFrame(link.port.rxBuffer, n, slave);
}

}  // namespace hb27
