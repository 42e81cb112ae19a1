// The network ports' part of the serial line's calls: the connection stands where the device
// would, and a dropped connection is let go as a pulled cable is.

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/FrameTrace.h"
#include "link/Modbus.h"

namespace hb27 {
namespace {

// The connection ended under the open port: let it go, so that the next transaction connects
// again.
void LoseConnection(Link& link, int error) {
    const std::string name = link.port.lastOpenPath;
    ClosePort(link);
    link.port.lostError = error;
    NoteLine(link, FrameDirection::LineLost, name, error);
}

// Takes in what the server sent; false when the connection ended (it is then let go).
bool Pump(Link& link) {
    ModbusPort& port = link.port;
    const int error = port.net->Pump();
    port.gatewayException = port.net->gatewayException();
    // Late MBAP frames and broken headers belong to no request: the monitor shows them as stray.
    std::vector<std::uint8_t> dropped = port.net->TakeDropped();
    if (!dropped.empty() && link.observer) {
        FrameRecord r;
        r.time = std::chrono::system_clock::now();
        r.direction = FrameDirection::Stray;
        r.baud = BaudOfIndex(link.settings.baudIndex);
        r.frameFormatIndex = link.settings.frameFormatIndex;
        r.bytes = std::move(dropped);
        if (link.trace)
            link.trace->Note(std::move(r));
        else
            link.observer->FrameSeen(r);
    }
    if (error != 0) {
        LoseConnection(link, error);
        return false;
    }
    return true;
}

}  // namespace

int OpenNetPort(Link& link, const std::string& name, std::uint8_t frameFormatIndex,
                std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    auto fail = [&](int error) {
        port.lastOpenError = error;
        NoteLine(link, FrameDirection::PortFailed, name, error);
        return -1;
    };
    const std::optional<NetAddress> address = ParseNetAddress(name);
    if (!address) return fail(kNetBadName);
    auto connection = std::make_unique<NetConnection>(*address);
    if (const int error = connection->Connect(ComPortLineOf(frameFormatIndex, baudIndex)))
        return fail(error);
    port.handle = connection->fd();
    port.net = std::move(connection);
    port.gatewayException = 0;
    port.lastOpenError = 0;
    port.lostError = 0;
    return 1;
}

void CloseNetPort(Link& link) {
    link.port.net.reset();
    link.port.handle = ModbusPort::kNoHandle;
}

int SendNetRequest(Link& link, std::size_t length) {
    ModbusPort& port = link.port;
    port.gatewayException = 0;
    if (const int error = port.net->Send(port.txBuffer.data(), length)) {
        LoseConnection(link, error);
        return 0;
    }
    return static_cast<int>(length);
}

int PendingNetBytes(Link& link) {
    if (!Pump(link)) return 0;
    return static_cast<int>(link.port.net->inbox().size());
}

int ReadNetBytes(Link& link, std::uint8_t* into, std::size_t room) {
    if (!Pump(link)) {
        errno = EPIPE;
        return -1;
    }
    std::vector<std::uint8_t>& inbox = link.port.net->inbox();
    const std::size_t n = std::min(room, inbox.size());
    std::copy_n(inbox.begin(), n, into);
    inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(n));
    return static_cast<int>(n);
}

int SetPortLine(Link& link, std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    if (!port.net || port.kind() != PortKind::Rfc2217) return 0;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    if (const int error = port.net->SetLine(ComPortLineOf(frameFormatIndex, baudIndex))) {
        LoseConnection(link, error);
        return 0;
    }
    return 1;
}

}  // namespace hb27
