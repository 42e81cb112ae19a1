#pragma once
// The serial port on POSIX termios: open and configure, close, send one frame with the RS-485
// transmitter keyed around it, count and read what has arrived. Which device a COM n opens, its
// locks and why it will not open are in PortNames.h, PortLock.h and PortDiagnosis.h.

#include <array>
#include <cstdint>
#include <string>

#include <termios.h>

#include "link/Frames.h"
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

// A device that vanishes (a pulled USB adapter, a pty whose far end closed) shows as EIO, ENXIO or
// ENODEV, or as a hang-up, on SendRequest, ReceiveReply or PendingBytes: the port is then closed
// as ClosePort does (lock file removed, handle let go), the call reports nothing sent or
// waiting, and the next transaction opens the device again by its path.

}  // namespace hb27
