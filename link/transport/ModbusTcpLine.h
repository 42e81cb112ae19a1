#pragma once
// "modbus-tcp://HOST[:PORT]": a Modbus TCP gateway. Each request goes out in an MBAP header of
// its own transaction; the answer to it comes back turned into the RTU form, a gateway's own
// exceptions (0x0A, 0x0B) are kept apart, and frames of no request are handed on as stray. The
// line behind the gateway is its own.

#include "link/transport/NetConnection.h"

namespace hb27 {

class ModbusTcpLine final : public NetConnection {
public:
    using NetConnection::NetConnection;
    TransportTraits traits() const override;
    int gatewayException() const override { return mbap_.gatewayException(); }
    std::vector<std::uint8_t> TakeStray() override { return mbap_.TakeDropped(); }

protected:
    int SendFrame(const std::uint8_t* rtu, std::size_t length) override;
    void Take(const std::uint8_t* bytes, std::size_t length,
              std::vector<std::uint8_t>& data) override;

private:
    MbapDecoder mbap_;
    std::uint16_t transaction_ = 0;
};

}  // namespace hb27
