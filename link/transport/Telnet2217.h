#pragma once
// The Telnet side of a serial device server's RFC 2217 port: what the PC sends to take the
// server's line (BINARY both ways, COM-PORT-OPTION, and the baud rate, data size, parity and stop
// size), and a decoder that takes the server's byte stream apart into the line's data, the
// answers the option negotiation needs, and the server's acknowledgements of the line settings.
// Sequences may be cut anywhere between two reads; the decoder keeps its place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hb27 {

namespace telnet {
inline constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                              kSb = 250, kSe = 240;
inline constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPort = 44;
// COM-PORT-OPTION commands as the client sends them; the server answers with 100 more.
inline constexpr std::uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4;
inline constexpr std::uint8_t kServerOffset = 100;
}  // namespace telnet

// The line a COM-PORT-OPTION client asks for: parity 1 none, 2 odd, 3 even; stop size 1 or 2.
struct ComPortLine {
    std::uint32_t baud = 9600;
    std::uint8_t dataSize = 8;
    std::uint8_t parity = 1;
    std::uint8_t stopSize = 1;
};

// The PC's opening offer: WILL and DO BINARY, WILL COM-PORT-OPTION.
std::vector<std::uint8_t> TelnetGreeting();

// The four set commands of a line, each its own subnegotiation, with 0xFF doubled inside.
std::vector<std::uint8_t> ComPortSettings(const ComPortLine& line);

// Data for the line with every 0xFF doubled.
void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t length);

// True when a byte stream opens as a Telnet server opens its side: IAC and a negotiation verb
// (WILL, WONT, DO, DONT or a subnegotiation). No RTU frame opens so (255 is no slave address).
bool OpensWithTelnetNegotiation(const std::uint8_t* bytes, std::size_t length);

class TelnetDecoder {
public:
    // Takes the bytes the server sent: the line's data goes to `data`, answers owed to the
    // server's negotiation to `reply`.
    void Feed(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& data,
              std::vector<std::uint8_t>& reply);

    // Forgets the acknowledgements (before the line is set again).
    void ExpectSettings() { acknowledged_ = {}; }
    // Each of the four set commands acknowledged since ExpectSettings; `line` what the server
    // said it set, for those it did.
    bool AllAcknowledged() const;
    const ComPortLine& line() const { return acked_; }
    // The server turned COM-PORT-OPTION down (DONT or WONT): it will not set the line.
    bool refused() const { return refused_; }

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    void Negotiate(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& reply);
    void EndSub();

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::vector<std::uint8_t> sub_;
    // What this side said: WILL for BINARY and COM-PORT-OPTION from the start, DO BINARY; other
    // options declined once each.
    std::array<bool, 256> weWill_{}, heWill_{}, declined_{};
    bool started_ = false;
    std::array<bool, 4> acknowledged_{};
    ComPortLine acked_;
    bool refused_ = false;
};

}  // namespace hb27
