#pragma once
// Modbus TCP framing: a request in the RTU form the transactions build becomes an MBAP frame
// (transaction id, protocol 0, length, unit = the RTU address, the PDU; no CRC), and a gateway's
// reply becomes the RTU form again, with its CRC, so that the checks and the monitor see what a
// serial line would have given. Frames are taken by their length field across reads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/modbus/ModbusCodes.h"

namespace hb27 {

inline constexpr std::size_t kMbapHeaderBytes = 7;
// Unit id and PDU of the longest frame there is (256 bytes of RTU less the CRC).
inline constexpr std::size_t kMbapLongestLength = 254;
// The gateway's own exceptions: no path to the unit, the unit did not answer.
inline constexpr int kGatewayNoPath = kGatewayPathUnavailable;
inline constexpr int kGatewayNoAnswer = kGatewayTargetFailed;

// The MBAP frame of an RTU request (address, function, data, CRC) of `length` bytes; empty for a
// frame too short to carry a function.
std::vector<std::uint8_t> MbapOfRtu(const std::uint8_t* rtu, std::size_t length,
                                    std::uint16_t transactionId);

// Takes a gateway's byte stream apart. A frame whose transaction id or unit is not the request's
// (a late reply to an earlier request) is dropped whole; a header that cannot be Modbus TCP
// (protocol other than 0, a length out of range) spoils the stream: everything held is dropped.
class MbapDecoder {
public:
    // The request awaited now: its transaction id and unit.
    void Expect(std::uint16_t transactionId, std::uint8_t unit);

    // Takes bytes; the RTU form of each reply to the awaited request goes to `rtu`, except the
    // gateway's own exceptions 0x0A/0x0B, which set gatewayException() instead.
    void Feed(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& rtu);

    int gatewayException() const { return gatewayException_; }
    void ClearGatewayException() { gatewayException_ = 0; }
    // Bytes of frames that belonged to no request of ours, and of broken headers, since the last
    // TakeDropped.
    std::vector<std::uint8_t> TakeDropped();

private:
    std::vector<std::uint8_t> held_;
    std::vector<std::uint8_t> dropped_;
    std::uint16_t transactionId_ = 0;
    std::uint8_t unit_ = 0;
    bool expecting_ = false;
    int gatewayException_ = 0;
};

}  // namespace hb27
