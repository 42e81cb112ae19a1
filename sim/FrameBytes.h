#pragma once
// Reading and writing the bytes of a Modbus RTU frame, for the simulated panel and its bus log.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/Frames.h"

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

// Appends the CRC of everything so far, high byte first as the link sends it.
inline void AppendCrc(Bytes& frame) {
    const std::uint16_t crc = ModbusCrc16(frame.size() - 1, frame.data());
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

// A frame of at least four bytes whose last two are the CRC of the rest.
inline bool CrcGood(const Bytes& frame) {
    const std::size_t n = frame.size();
    return n >= 4 && ModbusCrc16(n - 3, frame.data()) == (frame[n - 2] << 8 | frame[n - 1]);
}

}  // namespace hb27::sim
