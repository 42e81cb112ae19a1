#pragma once
// "rfc2217://HOST:PORT": RTU frames through Telnet COM-PORT-OPTION, so that the PC sets the
// server's line: on connecting and again on the open connection. 0xFF is doubled both ways.

#include "link/transport/NetConnection.h"

namespace hb27 {

class Rfc2217Line final : public NetConnection {
public:
    using NetConnection::NetConnection;
    TransportTraits traits() const override;
    // Sends the four line commands and waits for the server's acknowledgement of each; 0, or
    // why not (kNetLineRefused, kNetLineTimedOut, or why the connection ended). The connection
    // is then let go.
    int SetLine(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) override;

protected:
    int Greet(const ComPortLine& line) override;
    int SendFrame(const std::uint8_t* rtu, std::size_t length) override;
    void Take(const std::uint8_t* bytes, std::size_t length,
              std::vector<std::uint8_t>& data) override;

private:
    int SetComPortLine(const ComPortLine& line);

    TelnetDecoder telnet_;
};

}  // namespace hb27
