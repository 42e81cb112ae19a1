/*
 * Carries RTU frames through a Modbus TCP gateway: each send is wrapped under a new transaction
 * number, and received bytes go through the one decoder that was told which transaction and unit
 * to expect.
 */
#include "link/transport/ModbusTcpLine.h"

namespace hb27 {

TransportTraits ModbusTcpLine::traits() const {
    return {.lineSetting = TransportTraits::LineSetting::ServerFixed,
            .keepsBusSilence = true,
            .allowance = Allowance(),
            .gatewayAnswers = true,
            .carriesBusBytes = false};  // the gateway answers in frames of its own
}

int ModbusTcpLine::SendFrame(const std::uint8_t* rtu, std::size_t length) {
    ++transaction_;
    const std::vector<std::uint8_t> frame = MbapOfRtu(rtu, length, transaction_);
    if (frame.empty()) return 0;
    // Registered before the write, so the decoder already knows the number when an answer can
    // first be read.
    mbap_.Expect(transaction_, rtu[0]);
    return WriteAll(frame.data(), frame.size());
}

void ModbusTcpLine::Take(const std::uint8_t* bytes, std::size_t length,
                         std::vector<std::uint8_t>& data) {
    mbap_.Feed(bytes, length, data);
}

}  // namespace hb27
