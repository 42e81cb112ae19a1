#pragma once
// The port's calls as the screens make them: open and configure, close, send one frame, count
// and read what has arrived. Each forwards to the line under the port (Transport.h): a serial
// device (SerialTtyLine.h) or a network port ("socket://", "rfc2217://", "modbus-tcp://",
// NetLine.h), which the port's name picks when it opens.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "link/modbus/Frames.h"
#include "link/transport/NetLine.h"
#include "link/transport/PortDiagnosis.h"
#include "link/transport/PortLock.h"
#include "link/transport/PortNames.h"
#include "link/transport/Transport.h"

namespace hb27 {

struct Link;

struct ModbusPort {
    static constexpr int kNoHandle = -1;
    static constexpr std::size_t kBufferSize = kFrameBufferSize;

    // The open line's descriptor (the device, or the connection's socket), kNoHandle whenever
    // the port is closed: the one record of whether it is open.
    int handle = kNoHandle;
    FrameBuffer rxBuffer{};
    FrameBuffer txBuffer{};

    bool isOpen() const { return handle != kNoHandle; }

    // The open line; null while the port is closed. Its termios settings (`lineSettings`),
    // lock file and RS-485 keying are the serial device's own (SerialTtyLine.h).
    std::unique_ptr<Transport> line;

    // Why the last OpenPort failed (0 after a success): ENOENT, EACCES, EBUSY, ENOTTY, ... and
    // the device path it tried. DiagnosePort(lastOpenPath, lastOpenError) tells more.
    int lastOpenError = 0;
    std::string lastOpenPath;
    // Why the open line was let go on its own (EIO, ENXIO, ENODEV; EPIPE for a hang-up or a
    // server that closed the connection; ECONNRESET, ETIMEDOUT): 0 until that happens, and
    // again after the next successful open.
    int lostError = 0;
    // What the open line showed of its far end that suggests the name's kind is the wrong one
    // (kNetLooksTelnet: a raw TCP port that answers in Telnet), 0 when nothing; cleared on open.
    int lineWarning = 0;

    // A gateway's own exception (0x0A, 0x0B) in answer to the last request, 0 when none: the
    // panel gave no answer.
    int gatewayException = 0;
    // The kind of the open line, for words (Serial while closed).
    PortKind kind() const { return line ? line->kind() : PortKind::Serial; }
};

// What stands in the way of opening the device at path, judged without opening it: ENOENT,
// ENOTTY (not a character device), EACCES, EBUSY (a live lock file of another program), or 0
// when nothing is seen (always for a network port: only connecting tells).
int CheckPortPath(const std::string& path);

// The device OpenPort opens for portIndex: HB27_COMn, else the link's portLookup, else
// /dev/ttyS<n-1>. Empty beyond the table.
std::string ResolvePortPath(const Link& link, std::size_t portIndex);

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex);
int ClosePort(Link& link);
int SendRequest(Link& link, std::size_t length);
int ReceiveReply(Link& link);
int PendingBytes(Link& link);
// Counts only: a lost device shows as nothing waiting until a call on a link that may change
// lets it go.
int PendingBytes(const Link& link);

// Reads the reply with ReceiveReply into the port's rxBuffer and judges it as CheckReplyFrame.
int CheckReply(Link& link, std::uint8_t slave);

// Waits up to `timeout` for bytes from the line; true when some may be waiting (a network port
// may have had only its own negotiation to say: ReadBytes then gives nothing).
bool WaitForBytes(Link& link, std::chrono::microseconds timeout);
// Reads up to `room` bytes that have arrived, without waiting: the count, 0 when none, -1 with
// errno set when the line failed (a lost connection closes the port as a lost device does).
int ReadBytes(Link& link, std::uint8_t* into, std::size_t room);
// Moves the line of an open port that does so on the open connection (RFC 2217) to the format
// and speed and takes them into the link; 1 once the server acknowledged them, 0 when it did not
// (the port is then let go, as a lost connection is). Any other port: 0, nothing done.
int SetPortLine(Link& link, std::uint8_t frameFormatIndex, std::uint8_t baudIndex);
// What the open line can do; a closed port's are a serial device's (nothing added to a wait,
// the bus's silence kept here, the line set by reopening).
TransportTraits PortTraits(const Link& link);
// What the way to the panel adds to a reply's wait: 0 for a serial line.
std::chrono::milliseconds NetworkAllowance(const Link& link);

// A device that vanishes (a pulled USB adapter, a pty whose far end closed) shows as EIO, ENXIO or
// ENODEV, or as a hang-up, on SendRequest, ReceiveReply or PendingBytes: the port is then closed
// as ClosePort does (lock file removed, handle let go), the call reports nothing sent or
// waiting, and the next transaction opens the device again by its path. A network port that the
// server closes, resets or stops answering is let go the same way (lostError EPIPE, ECONNRESET,
// ETIMEDOUT) and the next transaction connects again (setting the line again on RFC 2217).

}  // namespace hb27
