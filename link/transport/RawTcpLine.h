#pragma once
// "socket://HOST:PORT": RTU frames as they are over a plain TCP connection to a serial device
// server, whose own line the PC cannot set. A server that opens with Telnet negotiation is
// noted (warning kNetLooksTelnet): its port is an RFC 2217 one by the look of it.

#include <array>

#include "link/transport/NetConnection.h"

namespace hb27 {

class RawTcpLine final : public NetConnection {
public:
    using NetConnection::NetConnection;
    TransportTraits traits() const override;
    int warning() const override { return looksTelnet_ ? kNetLooksTelnet : 0; }

protected:
    int SendFrame(const std::uint8_t* rtu, std::size_t length) override;
    void Take(const std::uint8_t* bytes, std::size_t length,
              std::vector<std::uint8_t>& data) override;

private:
    std::array<std::uint8_t, 2> opening_{};  // the first two bytes the server sent
    std::size_t openingLength_ = 0;
    bool looksTelnet_ = false;
};

}  // namespace hb27
