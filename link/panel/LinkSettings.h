#pragma once
// The PC side of the serial link: which port, frame format and speed, and the panel's address.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace hb27 {

inline constexpr std::array<std::uint32_t, 8> BaudRates = {2400,  4800,  9600,  14400,
                                                           19200, 38400, 57600, 115200};
inline constexpr std::array<const char*, 8> PortNames = {"COM1", "COM2", "COM3", "COM4",
                                                         "COM5", "COM6", "COM7", "COM8"};

// The speed one index of BaudRates stands for. An index past the table runs at its fastest speed,
// as the serial line opens it, so every wait and wire time agrees with the line.
constexpr std::uint32_t BaudOfIndex(std::uint8_t baudIndex) {
    return BaudRates[baudIndex < BaudRates.size() ? baudIndex : BaudRates.size() - 1];
}

// The speed codes a panel keeps for a serial line (its own in register 4002, its measurement
// bus's in 4005): code n is entry n. 28800 and 76800 have codes but no place in BaudRates.
inline constexpr std::array<std::uint32_t, 10> SpeedCodeBauds = {
    2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 76800, 115200};

// The code of a speed; -1 for a speed without one.
constexpr int SpeedCodeOfBaud(std::uint32_t baud) {
    for (std::size_t code = 0; code < SpeedCodeBauds.size(); ++code)
        if (SpeedCodeBauds[code] == baud) return static_cast<int>(code);
    return -1;
}

// The speed of a code; 0 for a code without one.
constexpr std::uint32_t BaudOfSpeedCode(int code) {
    return code >= 0 && code < static_cast<int>(SpeedCodeBauds.size()) ? SpeedCodeBauds[code] : 0;
}

// The PC's speed (an index of BaudRates) for a panel's speed code: the fastest PC speed not above
// the code's own, so 28800 (code 5) gives 19200 and 76800 (code 8) gives 57600. A code beyond the
// table counts as the fastest one.
constexpr std::uint8_t BaudIndexOfSpeedCode(int code) {
    const std::uint32_t baud =
        code < 0 ? SpeedCodeBauds.front()
                 : SpeedCodeBauds[std::min<std::size_t>(static_cast<std::size_t>(code),
                                                        SpeedCodeBauds.size() - 1)];
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (BaudRates[i] <= baud) index = static_cast<std::uint8_t>(i);
    return index;
}

// The PC's speed (an index of BaudRates) that is exactly a code's speed; none for a code whose
// speed the PC has not (5: 28800, 8: 76800) or for a code without a speed.
constexpr std::optional<std::uint8_t> ExactBaudIndexOfSpeedCode(std::int64_t code) {
    if (code < 0 || code >= static_cast<std::int64_t>(SpeedCodeBauds.size())) return std::nullopt;
    for (std::size_t i = 0; i < BaudRates.size(); ++i)
        if (BaudRates[i] == SpeedCodeBauds[static_cast<std::size_t>(code)])
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// The speed code of a PC speed (an index of BaudRates, past the table its fastest).
constexpr int SpeedCodeOfBaudIndex(std::uint8_t baudIndex) {
    return SpeedCodeOfBaud(BaudOfIndex(baudIndex));
}

enum class Parity { None, Even, Odd };

struct FrameFormat {
    const char* text;  // as the lists show it
    Parity parity;
    int stopBits;
};

// Always 8 data bits; indexed by frameFormatIndex.
inline constexpr std::array<FrameFormat, 4> FrameFormats = {{
    {"8n1", Parity::None, 1},
    {"8n2", Parity::None, 2},
    {"8e1", Parity::Even, 1},
    {"8o1", Parity::Odd, 1},
}};

// The list text of a frame format; "?" for an index without one.
constexpr const char* FrameFormatText(std::uint8_t frameFormatIndex) {
    return frameFormatIndex < FrameFormats.size() ? FrameFormats[frameFormatIndex].text : "?";
}

// Bits one character takes on the wire: start bit, 8 data bits, parity, stop bits.
constexpr int BitsPerCharacter(std::uint8_t frameFormatIndex) {
    if (frameFormatIndex >= FrameFormats.size()) return 11;
    const FrameFormat& f = FrameFormats[frameFormatIndex];
    return 1 + 8 + (f.parity == Parity::None ? 0 : 1) + f.stopBits;
}

// Whether the port is open is the port's own state (ModbusPort::isOpen, Link::portOpen), not a
// setting.
struct LinkSettings {
    std::uint8_t portIndex = 0;
    std::uint8_t frameFormatIndex = 1;
    std::uint8_t baudIndex = 7;
    std::uint8_t slaveAddress = 1;
    // A 2-wire adapter that does not suppress its own echo gives each request back before the
    // reply: with this on, the exchanges read those bytes back, compare them with the request
    // and drop them before looking for the reply (where the line carries the bus's own bytes).
    bool dropEcho = false;
};

}  // namespace hb27
