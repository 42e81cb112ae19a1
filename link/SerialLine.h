#pragma once
// The serial port on POSIX termios: open and configure, close, send one frame with the RS-485
// transmitter keyed around it, count and read what has arrived. Which device a COM n opens, its
// locks and why it will not open are in PortNames.h, PortLock.h and PortDiagnosis.h. A COM n that
// leads to a network port ("socket://", "rfc2217://", "modbus-tcp://", NetLine.h) is opened and
// driven through the same calls, with the connection in place of the device.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <termios.h>

#include "link/Frames.h"
#include "link/NetLine.h"
#include "link/PortDiagnosis.h"
#include "link/PortLock.h"
#include "link/PortNames.h"

namespace hb27 {

struct Link;

struct ModbusPort {
    static constexpr int kNoHandle = -1;
    static constexpr std::size_t kBufferSize = kFrameBufferSize;

    // The open device, kNoHandle whenever the port is closed: the one record of whether it is open.
    int handle = kNoHandle;
    termios lineSettings{};
    FrameBuffer rxBuffer{};
    FrameBuffer txBuffer{};

    bool isOpen() const { return handle != kNoHandle; }

    // Bookkeeping of the open device.
    bool kernelRs485 = false;  // the driver keys the transmitter itself
    std::string lockFile;      // /run/lock/LCK..name we created, removed on close

    // Why the last OpenPort failed (0 after a success): ENOENT, EACCES, EBUSY, ENOTTY, ... and
    // the device path it tried. DiagnosePort(lastOpenPath, lastOpenError) tells more.
    int lastOpenError = 0;
    std::string lastOpenPath;
    // Why the open device was let go on its own (EIO, ENXIO, ENODEV; EPIPE for a hang-up); 0 until
    // that happens, and again after the next successful open.
    int lostError = 0;

    // The connection while a network port is open (handle is then its socket); null otherwise.
    std::unique_ptr<NetConnection> net;
    // A gateway's own exception (0x0A, 0x0B) in answer to the last request, 0 when none: the
    // panel gave no answer.
    int gatewayException = 0;
    // Serial for a device; the kind of network port last opened otherwise.
    PortKind kind() const { return net ? net->address().kind : PortKind::Serial; }
};

// What stands in the way of opening the device at path, judged without opening it: ENOENT,
// ENOTTY (not a character device), EACCES, EBUSY (a live lock file of another program), or 0
// when nothing is seen.
int CheckPortPath(const std::string& path);

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex);
int ClosePort(Link& link);
int SendRequest(Link& link, std::size_t length);
int ReceiveReply(Link& link);
int PendingBytes(Link& link);
// Counts only: a lost device shows as nothing waiting until a call on a link that may change
// lets it go.
int PendingBytes(const Link& link);

// Waits up to `timeout` for bytes from the line; true when some may be waiting (a network port
// may have had only its own negotiation to say: ReadBytes then gives nothing).
bool WaitForBytes(Link& link, std::chrono::microseconds timeout);
// Reads up to `room` bytes that have arrived, without waiting: the count, 0 when none, -1 with
// errno set when the line failed (a lost connection closes the port as a lost device does).
int ReadBytes(Link& link, std::uint8_t* into, std::size_t room);
// Moves the line of an open RFC 2217 port to the format and speed and takes them into the link;
// 1 once the server acknowledged them, 0 when it did not (the port is then let go, as a lost
// connection is). Any other port: 0, nothing done.
int SetPortLine(Link& link, std::uint8_t frameFormatIndex, std::uint8_t baudIndex);
// What the network adds to a reply's wait: 0 for a serial line.
std::chrono::milliseconds NetworkAllowance(const Link& link);

// A device that vanishes (a pulled USB adapter, a pty whose far end closed) shows as EIO, ENXIO or
// ENODEV, or as a hang-up, on SendRequest, ReceiveReply or PendingBytes: the port is then closed
// as ClosePort does (lock file removed, handle let go), the call reports nothing sent or
// waiting, and the next transaction opens the device again by its path. A network port that the
// server closes, resets or stops answering is let go the same way (lostError ECONNRESET, EPIPE,
// ETIMEDOUT) and the next transaction connects again (setting the line again on RFC 2217).
//
// The parts of the calls above for network ports (NetPort.cpp).
int OpenNetPort(Link& link, const std::string& name, std::uint8_t frameFormatIndex,
                std::uint8_t baudIndex);
void CloseNetPort(Link& link);
int SendNetRequest(Link& link, std::size_t length);
int PendingNetBytes(Link& link);
int ReadNetBytes(Link& link, std::uint8_t* into, std::size_t room);

}  // namespace hb27
