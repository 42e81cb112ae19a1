/*
 * Builds Modbus RTU frames byte by byte: the requests a master sends and the replies to expect
 * from a panel. 16-bit fields go high byte first, and WithCrc appends the checksum last because it
 * covers all the bytes before it. Nothing is range-checked, so a number too large for its field
 * loses its upper bits.
 */
#pragma once
// Request frames built by hand for the simulated panel's tests.

#include <initializer_list>

#include "link/modbus/Frames.h"
#include "sim/Panel.h"

namespace hb27::sim::frames {

inline Bytes WithCrc(Bytes frame) {
    // The first argument is the index of the last byte, not the length, so the frame must not be
    // empty: size() - 1 would wrap around.
    const std::uint16_t crc = ModbusCrc16(frame.size() - 1, frame.data());
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return frame;
}

inline Bytes ReadRequest(std::uint8_t slave, int first, int count) {
    return WithCrc({slave, 3, static_cast<std::uint8_t>(first >> 8),
                    static_cast<std::uint8_t>(first & 0xFF), static_cast<std::uint8_t>(count >> 8),
                    static_cast<std::uint8_t>(count & 0xFF)});
}

// Function 16 with 16-bit values below 7500 and 32-bit values from 7500 on.
inline Bytes WriteRequest(std::uint8_t slave, int first,
                          std::initializer_list<std::uint32_t> values) {
    // The first register alone sets the width for the whole frame. Two values from 7500 on give a
    // count of 2 and 8 data bytes, as the count is in values, not 16-bit words.
    const bool wide = first >= 7500;
    const int count = static_cast<int>(values.size());
    Bytes f{slave,
            16,
            static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(first & 0xFF),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count & 0xFF),
            static_cast<std::uint8_t>(count * (wide ? 4 : 2))};
    for (std::uint32_t v : values) {
        if (wide) {
            f.push_back(static_cast<std::uint8_t>(v >> 24));
            f.push_back(static_cast<std::uint8_t>(v >> 16 & 0xFF));
        }
        f.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
        f.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return WithCrc(f);
}

inline Bytes WriteAck(std::uint8_t slave, int first, int count) {
    return WithCrc({slave, 16, static_cast<std::uint8_t>(first >> 8),
                    static_cast<std::uint8_t>(first & 0xFF), static_cast<std::uint8_t>(count >> 8),
                    static_cast<std::uint8_t>(count & 0xFF)});
}

// The top bit of the function code marks an exception: a refused function 16 comes back as 0x90.
inline Bytes ExceptionFrame(std::uint8_t slave, std::uint8_t function, std::uint8_t code) {
    return WithCrc({slave, static_cast<std::uint8_t>(function | 0x80), code});
}

}  // namespace hb27::sim::frames
