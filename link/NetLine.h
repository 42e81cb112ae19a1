#pragma once
// Ports behind the network, named as serial tools name them: "socket://HOST:PORT" (RTU frames over
// a plain TCP connection to a serial device server), "rfc2217://HOST:PORT" (the same through
// Telnet COM-PORT-OPTION, so that the PC sets the server's line) and "modbus-tcp://HOST[:PORT]"
// (a Modbus TCP gateway, 502 unless given). The kind comes from the name alone, never from what
// answers: a Telnet negotiation sent to a raw port would go out on the bus.
//
// A NetConnection offers what the transactions use of a serial line: send, count and read what
// came (always in the RTU form: a gateway's replies are turned into it), drain, set the line.
// No Qt, no lock files (the server allows one user at a time itself).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/MbapFrames.h"
#include "link/Telnet2217.h"

struct addrinfo;

namespace hb27 {

struct Link;
class Waiter;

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

class NetConnection {
public:
    // Every wait of the connect and of the line settings goes through `waiter` (the link's: in
    // the window it keeps painting); none, they block.
    explicit NetConnection(NetAddress address, Waiter* waiter = nullptr)
        : address_(std::move(address)), waiter_(waiter) {}
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Looks the host up (within kNetLookupTimeout) and connects (non-blocking, within
    // kNetConnectTimeout); 0, or why not (an errno value or one of kNet...). On RFC 2217 it then
    // sets the line (SetLine).
    int Connect(const ComPortLine& line);
    // RFC 2217: sends the four line commands and waits for the server's acknowledgement of each;
    // 0, or why not. Elsewhere nothing to do.
    int SetLine(const ComPortLine& line);
    // Sends a frame in the RTU form (escaped on RFC 2217, as MBAP on Modbus TCP); 0, or why not.
    int Send(const std::uint8_t* rtu, std::size_t length);
    // Takes in what the server has sent so far, without waiting; 0, or why the connection ended.
    int Pump();
    // Waits up to `timeout` for something from the server; true when something came.
    bool WaitReadable(std::chrono::microseconds timeout) const;

    int fd() const { return fd_; }
    const NetAddress& address() const { return address_; }
    // The connection's smoothed round trip as the kernel measures it; 0 when not known.
    std::chrono::microseconds RoundTrip() const;
    // Line data in the RTU form, waiting to be taken.
    std::vector<std::uint8_t>& inbox() { return inbox_; }
    const std::vector<std::uint8_t>& inbox() const { return inbox_; }
    // A gateway's 0x0A/0x0B answer to the last request, 0 when none.
    int gatewayException() const { return mbap_.gatewayException(); }
    // Bytes that belonged to no request (late MBAP frames, broken headers) since the last call.
    std::vector<std::uint8_t> TakeDropped() { return mbap_.TakeDropped(); }

private:
    // Waits until `ready` holds or `end` passes, through the waiter when there is one.
    bool Await(std::chrono::steady_clock::time_point end,
               const std::function<bool(std::chrono::milliseconds)>& ready) const;
    int ConnectOne(const addrinfo* address, std::chrono::steady_clock::time_point end) const;
    int LookUp(addrinfo*& found) const;
    int WriteAll(const std::uint8_t* bytes, std::size_t length);
    void Take(const std::uint8_t* bytes, std::size_t length);

    NetAddress address_;
    Waiter* waiter_ = nullptr;
    int fd_ = -1;
    std::vector<std::uint8_t> inbox_;
    TelnetDecoder telnet_;
    MbapDecoder mbap_;
    std::uint16_t transaction_ = 0;
};

// The RFC 2217 line of one of the panel's frame formats and speeds.
ComPortLine ComPortLineOf(std::uint8_t frameFormatIndex, std::uint8_t baudIndex);

}  // namespace hb27
