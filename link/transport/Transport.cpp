#include "link/transport/Transport.h"

#include <cerrno>

#include "link/transport/ModbusTcpLine.h"
#include "link/transport/RawTcpLine.h"
#include "link/transport/Rfc2217Line.h"
#include "link/transport/SerialTtyLine.h"

namespace hb27 {

int Transport::ReadCounted(std::uint8_t* into, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        const int n = Read(into + got, want - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Counted, and still nothing to read: end of file on a tty is a hang-up.
            if (n == 0) Lose(EPIPE);
            break;
        }
    }
    return lost_ != 0 ? 0 : static_cast<int>(got);
}

int Transport::SetLine(std::uint8_t, std::uint8_t) {
    return 0;
}

// The one place where a port's kind decides anything: which transport carries it.
std::unique_ptr<Transport> MakeNetTransport(const NetAddress& address, Waiter* waiter) {
    switch (address.kind) {
        case PortKind::Rfc2217:
            return std::make_unique<Rfc2217Line>(address, waiter);
        case PortKind::ModbusTcp:
            return std::make_unique<ModbusTcpLine>(address, waiter);
        case PortKind::RawTcp:
        case PortKind::Serial:
            break;
    }
    return std::make_unique<RawTcpLine>(address, waiter);
}

std::unique_ptr<Transport> MakeTransport(const std::string& name, Waiter* waiter) {
    const PortKind kind = PortKindOf(name);
    if (kind == PortKind::Serial) return std::make_unique<SerialTtyLine>(name);
    // A name that is not whole keeps its kind and an address that will not connect.
    return MakeNetTransport(ParseNetAddress(name).value_or(NetAddress{kind, {}, 0}), waiter);
}

TransportTraits TraitsOfPort(const std::string& name) {
    return MakeTransport(name)->traits();  // nothing is opened
}

int CheckLinePath(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (PortKindOf(path) != PortKind::Serial) return 0;  // only a connection tells
    return SerialTtyLine::Check(path);
}

}  // namespace hb27
