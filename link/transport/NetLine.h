#pragma once
// Ports behind the network, named as serial tools name them: "socket://HOST:PORT" (RTU frames over
// a plain TCP connection to a serial device server), "rfc2217://HOST:PORT" (the same through
// Telnet COM-PORT-OPTION, so that the PC sets the server's line) and "modbus-tcp://HOST[:PORT]"
// (a Modbus TCP gateway, 502 unless given). The kind comes from the name alone, never from what
// answers: a Telnet negotiation sent to a raw port would go out on the bus.
//
// The connections to them are transports (Transport.h): NetConnection.h holds what the three
// share, RawTcpLine.h, Rfc2217Line.h and ModbusTcpLine.h what each adds.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "link/modbus/MbapFrames.h"
#include "link/transport/Telnet2217.h"

namespace hb27 {

enum class PortKind { Serial, RawTcp, Rfc2217, ModbusTcp };

struct NetAddress {
    PortKind kind = PortKind::RawTcp;
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const NetAddress&) const = default;
};

// The network port a name stands for; nullopt for a device path, or for a network name that is
// not whole (no host, no port where one is needed, a port out of range).
std::optional<NetAddress> ParseNetAddress(const std::string& name);
// True for a name that begins like a network port ("socket://", "rfc2217://", "modbus-tcp://"),
// whole or not.
bool IsNetworkPortName(const std::string& name);
// The name of an address as ParseNetAddress reads it back ("modbus-tcp://10.0.0.5:502").
std::string NetAddressName(const NetAddress& address);
// The kind of port a name stands for (Serial for a device path).
PortKind PortKindOf(const std::string& name);
// "socket://", "rfc2217://", "modbus-tcp://"; "" for Serial.
const char* PortScheme(PortKind kind);
// "serial", "raw TCP", "RFC 2217", "Modbus TCP".
const char* PortKindWords(PortKind kind);
// The usual TCP port of a kind (502 for Modbus TCP, 0 where there is none).
std::uint16_t DefaultNetPort(PortKind kind);

// Failures of the network that have no errno of their own (negative, beside the errno values
// ECONNREFUSED, EHOSTUNREACH, ETIMEDOUT, ECONNRESET, EPIPE the connection reports).
inline constexpr int kNetNameUnresolved = -1001;   // the host name does not resolve
inline constexpr int kNetBadName = -1002;          // "socket://" without a host or port
inline constexpr int kNetLineRefused = -1003;      // the server turned the line settings down
inline constexpr int kNetLineTimedOut = -1004;     // the server never acknowledged them
inline constexpr int kNetGatewayNoPath = -1010;    // exception 0x0A of a gateway
inline constexpr int kNetGatewayNoAnswer = -1011;  // exception 0x0B of a gateway
// A raw TCP port whose server opened with Telnet negotiation: an RFC 2217 port by the look of it.
inline constexpr int kNetLooksTelnet = -1020;

// kNetGatewayNoPath or kNetGatewayNoAnswer for a gateway's exception code, 0 for any other.
constexpr int GatewayErrorOf(int exception) {
    return exception == kGatewayNoPath     ? kNetGatewayNoPath
           : exception == kGatewayNoAnswer ? kNetGatewayNoAnswer
                                           : 0;
}

// What a name lookup, a connect and the RFC 2217 line settings may take before they count as
// failed.
inline constexpr std::chrono::milliseconds kNetLookupTimeout{5000};
inline constexpr std::chrono::milliseconds kNetConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kNetSettingsTimeout{2000};
// What the network adds to the engine's response time-out: what a device server may hold a
// reply back (it sends what the line gave after a short pause of its own), and four of the
// connection's round trips as the kernel measures them (TCP_INFO), so that a server on the LAN
// costs little more than the serial line and one far away is still given its time.
inline constexpr std::chrono::milliseconds kNetServerHold{25};
constexpr std::chrono::milliseconds NetAllowance(std::chrono::microseconds roundTrip) {
    return kNetServerHold + std::chrono::ceil<std::chrono::milliseconds>(4 * roundTrip);
}

// The RFC 2217 line of one of the panel's frame formats and speeds.
ComPortLine ComPortLineOf(std::uint8_t frameFormatIndex, std::uint8_t baudIndex);

}  // namespace hb27
