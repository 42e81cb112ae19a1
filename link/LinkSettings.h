#pragma once
// The PC side of the serial link: which port, frame format and speed, and the panel's address.

#include <array>
#include <cstdint>

namespace hb27 {

inline constexpr std::array<std::uint32_t, 8> BaudRates = {2400,  4800,  9600,  14400,
                                                            19200, 38400, 57600, 115200};
inline constexpr std::array<const char*, 8> PortNames = {"COM1", "COM2", "COM3", "COM4",
                                                          "COM5", "COM6", "COM7", "COM8"};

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

// Bits one character takes on the wire: start bit, 8 data bits, parity, stop bits.
constexpr int BitsPerCharacter(std::uint8_t frameFormatIndex) {
    if (frameFormatIndex >= FrameFormats.size()) return 11;
    const FrameFormat& f = FrameFormats[frameFormatIndex];
    return 1 + 8 + (f.parity == Parity::None ? 0 : 1) + f.stopBits;
}

struct LinkSettings {
    std::uint8_t portIndex = 0;
    std::uint8_t frameFormatIndex = 1;
    std::uint8_t baudIndex = 7;
    std::uint8_t portOpen = 0;  // set and cleared only by OpenPort and ClosePort
    std::uint8_t slaveAddress = 1;
};

}  // namespace hb27
