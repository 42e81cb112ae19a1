#pragma once
// Reading and writing the bytes of a Modbus RTU frame, for the simulated panel and its bus log.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/modbus/Frames.h"

namespace hb27::sim {

using Bytes = std::vector<std::uint8_t>;

// The big-endian 16-bit word at b[i], b[i + 1] (the caller checks that both are there).
inline int Word(const Bytes& b, std::size_t i) {
    return b[i] << 8 | b[i + 1];
}

inline void PutWord(Bytes& b, int value) {
    b.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    b.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// A frame gets its CRC from the link's AppendCrc (link/modbus/Frames.h), under the simulated
// panel's name too.
using hb27::AppendCrc;

// A frame of at least four bytes (address, function, CRC) whose last two are the CRC of the rest.
inline bool CrcGood(const Bytes& frame) {
    return frame.size() >= 4 && hb27::CrcGood(frame.data(), frame.size());
}

}  // namespace hb27::sim
