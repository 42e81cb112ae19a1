/*
 * Carries Modbus RTU frames over TCP and back. MbapOfRtu replaces a frame's CRC with a TCP header;
 * MbapDecoder gathers received bytes in held_, cuts them by their length field and rebuilds the
 * awaited reply as RTU with a new CRC. Expect has to come before the reply is fed: without it, or
 * once one answer has been taken, a whole frame goes to dropped_ and stays there until
 * TakeDropped.
 */
#include "link/modbus/MbapFrames.h"

#include "link/modbus/Frames.h"

namespace hb27 {

std::vector<std::uint8_t> MbapOfRtu(const std::uint8_t* rtu, std::size_t length,
                                    std::uint16_t transactionId) {
    // Address and function at least, then the CRC that stays behind.
    if (length < 4 || length - 2 > kMbapLongestLength) return {};
    const std::size_t pduAndUnit = length - 2;
    std::vector<std::uint8_t> out;
    // kMbapHeaderBytes counts the unit byte and so does pduAndUnit, hence the minus 1: an 8-byte
    // read request gives 6 + 6 = 12 bytes.
    out.reserve(kMbapHeaderBytes - 1 + pduAndUnit);
    out.push_back(static_cast<std::uint8_t>(transactionId >> 8));
    out.push_back(static_cast<std::uint8_t>(transactionId));
    out.push_back(0);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(pduAndUnit >> 8));
    out.push_back(static_cast<std::uint8_t>(pduAndUnit));
    out.insert(out.end(), rtu, rtu + pduAndUnit);
    return out;
}

void MbapDecoder::Expect(std::uint16_t transactionId, std::uint8_t unit) {
    transactionId_ = transactionId;
    unit_ = unit;
    expecting_ = true;
    gatewayException_ = 0;
}

std::vector<std::uint8_t> MbapDecoder::TakeDropped() {
    std::vector<std::uint8_t> out;
    out.swap(dropped_);
    return out;
}

void MbapDecoder::Feed(const std::uint8_t* bytes, std::size_t length,
                       std::vector<std::uint8_t>& rtu) {
    held_.insert(held_.end(), bytes, bytes + length);
    std::size_t at = 0;
    while (held_.size() - at >= kMbapHeaderBytes) {
        const std::uint8_t* h = held_.data() + at;
        const std::uint16_t id = static_cast<std::uint16_t>(h[0] << 8 | h[1]);
        const std::uint16_t protocol = static_cast<std::uint16_t>(h[2] << 8 | h[3]);
        const std::size_t len = static_cast<std::size_t>(h[4] << 8 | h[5]);
        // The length counts the unit and the PDU, so under 2 there would be no function code at
        // pdu[0].
        if (protocol != 0 || len < 2 || len > kMbapLongestLength) {
            // No frame boundary can be trusted any more.
            dropped_.insert(dropped_.end(), held_.begin() + static_cast<long>(at), held_.end());
            held_.clear();
            return;
        }
        const std::size_t whole = kMbapHeaderBytes - 1 + len;
        if (held_.size() - at < whole) break;  // the rest comes in a later segment
        const std::uint8_t unit = h[6];
        const std::uint8_t* pdu = h + kMbapHeaderBytes;
        const std::size_t pduBytes = len - 1;
        if (!expecting_ || id != transactionId_ || unit != unit_) {
            dropped_.insert(dropped_.end(), h, h + whole);
        } else if (IsExceptionReply(pdu[0]) && pduBytes == 2 &&
                   (pdu[1] == kGatewayNoPath || pdu[1] == kGatewayNoAnswer)) {
            gatewayException_ = pdu[1];
            expecting_ = false;
        } else {
            // rtu may already hold bytes, so the CRC has to start at this frame's unit byte.
            const std::size_t start = rtu.size();
            rtu.push_back(unit);
            rtu.insert(rtu.end(), pdu, pdu + pduBytes);
            AppendCrc(rtu, start);
            expecting_ = false;
        }
        at += whole;
    }
    // An unfinished frame moves to the front for the next Feed. Erasing only after the loop keeps
    // h and pdu valid inside it.
    held_.erase(held_.begin(), held_.begin() + static_cast<long>(at));
}

}  // namespace hb27
