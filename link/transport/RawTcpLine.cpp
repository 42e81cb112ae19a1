/*
 * Carries frames unchanged in both directions over TCP, noting on the way whether the server's
 * first two bytes look like Telnet.
 */
#include "link/transport/RawTcpLine.h"

namespace hb27 {

TransportTraits RawTcpLine::traits() const {
    return {TransportTraits::LineSetting::ServerFixed, true, Allowance()};
}

int RawTcpLine::SendFrame(const std::uint8_t* rtu, std::size_t length) {
    return WriteAll(rtu, length);
}

void RawTcpLine::Take(const std::uint8_t* bytes, std::size_t length,
                      std::vector<std::uint8_t>& data) {
    // The opening may arrive split over two reads, so it is gathered across calls and judged once,
    // at the second byte.
    for (std::size_t i = 0; i < length && openingLength_ < opening_.size(); ++i) {
        opening_[openingLength_++] = bytes[i];
        if (openingLength_ == opening_.size())
            looksTelnet_ = OpensWithTelnetNegotiation(opening_.data(), opening_.size());
    }
    data.insert(data.end(), bytes, bytes + length);
}

}  // namespace hb27
