#pragma once
// The line under the port: what the exchanges need of a serial device, a device server's raw TCP
// port, its RFC 2217 port or a Modbus TCP gateway, behind one interface. Each kind has its own
// file (SerialTtyLine, RawTcpLine, Rfc2217Line, ModbusTcpLine); which one a port name stands for
// is decided in MakeTransport alone, and what a line can do is asked of it (TransportTraits),
// never read off its kind. The calls of SerialLine.h forward to the open line.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/transport/NetLine.h"

namespace hb27 {

class Waiter;

// What a transport can do, so that the exchanges need not know which one it is.
struct TransportTraits {
    // How the PC moves the line to another format and speed.
    enum class LineSetting {
        Reopen,        // the device is opened again at them (a serial port)
        OnConnection,  // the open connection moves the server's line (RFC 2217)
        ServerFixed,   // not at all: the server's own line is the only one (raw TCP, Modbus TCP)
    };
    LineSetting lineSetting = LineSetting::Reopen;
    // The far end keeps the bus's 3.5-character silence itself: nothing to wait for here.
    bool keepsBusSilence = false;
    // What the way to the panel adds to a reply's wait.
    std::chrono::milliseconds allowance{0};
    // The far end is a gateway that asks one unit at a time, answers for an absent one itself
    // (0x0B) after a time-out of its own, and numbers its answers (Modbus TCP): a reply is never
    // taken for another request's, and the next request waits for the gateway's answer.
    bool gatewayAnswers = false;
    // The line hands on the bus's own bytes as they come (a serial line, raw TCP, RFC 2217),
    // so an adapter's echo of a request comes through too; not behind a Modbus TCP gateway.
    bool carriesBusBytes = true;

    // True when the PC sets the line's format and speed, by reopening or on the connection.
    bool setsLine() const { return lineSetting != LineSetting::ServerFixed; }
};

class Transport {
public:
    virtual ~Transport() = default;

    // "serial", "raw TCP", ... as PortKindWords tells them: for words only, never to decide.
    virtual PortKind kind() const = 0;
    virtual TransportTraits traits() const = 0;

    // Opens the line at a frame format and speed of the panel's tables; 0, or why not (an errno
    // value or one of the kNet... values of NetLine.h).
    virtual int Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) = 0;
    // The descriptor of the open line (device or socket), -1 before it opened.
    virtual int descriptor() const = 0;

    // Sends one frame in the RTU form; how many bytes went out.
    virtual int Send(const std::uint8_t* frame, std::size_t length) = 0;
    // Takes in what has arrived and counts it, without waiting.
    virtual int Pending() = 0;
    // Counts what has arrived without taking anything in.
    virtual int Counted() const = 0;
    // Waits up to `timeout` for bytes; true when some may be waiting.
    virtual bool Wait(std::chrono::microseconds timeout) = 0;
    // Reads up to `room` bytes that have arrived, without waiting: the count, 0 or -1 (errno).
    virtual int Read(std::uint8_t* into, std::size_t room) = 0;
    // Reads the `want` bytes Pending counted; fewer only when the line failed (a line that
    // counted bytes and gives none has hung up).
    int ReadCounted(std::uint8_t* into, std::size_t want);
    // Drops whatever else has arrived: it belongs to no reply of ours.
    virtual void DropWaiting() = 0;
    // Moves the open line to another format and speed where the transport does so on the open
    // line (TransportTraits::OnConnection); 0, or why not. Elsewhere nothing to do.
    virtual int SetLine(std::uint8_t frameFormatIndex, std::uint8_t baudIndex);

    // A gateway's own exception (0x0A, 0x0B) in answer to the last request, 0 when none.
    virtual int gatewayException() const { return 0; }
    // Bytes that belonged to no request (a gateway's late frames) since the last call.
    virtual std::vector<std::uint8_t> TakeStray() { return {}; }
    // What the far end showed of itself that suggests the name's kind is the wrong one (one of
    // the kNet... values), 0 when nothing.
    virtual int warning() const { return 0; }

    // Whether a request's own bytes coming back before the reply (a 2-wire adapter's echo) are
    // dropped (LinkSettings::dropEcho). Only a line that carries the bus's bytes does so
    // (EchoDroppingLine); elsewhere nothing to do.
    virtual void SetEchoDropping(bool) {}
    // Whole echoes dropped since the line opened.
    virtual int EchoesDropped() const { return 0; }

    // Why the line went away under the open port (an errno value, or one of the kNet...
    // values), 0 while it is there. A lost line is closed by the port and opened afresh.
    int lost() const { return lost_; }

protected:
    void Lose(int error) {
        if (lost_ == 0) lost_ = error;
    }

private:
    int lost_ = 0;
};

// The line a port name stands for, not yet open: the one place a name's kind picks its
// transport. A network name that is not whole gives a line that will not open (kNetBadName).
// `waiter` takes every wait of a connect and of the line settings (the link's).
std::unique_ptr<Transport> MakeTransport(const std::string& name, Waiter* waiter = nullptr);
// The same for a network address: a connection to test a server with.
std::unique_ptr<Transport> MakeNetTransport(const NetAddress& address, Waiter* waiter = nullptr);
// What the line a name stands for can do, without opening it.
TransportTraits TraitsOfPort(const std::string& name);
// What stands in the way of opening the line at path, judged without opening it (CheckPortPath).
int CheckLinePath(const std::string& path);

}  // namespace hb27
