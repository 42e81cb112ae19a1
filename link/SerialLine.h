#pragma once
// The serial port on POSIX termios: open and configure, close, send one frame with the RS-485
// transmitter keyed around it, count and read what has arrived.

#include <array>
#include <cstdint>
#include <string>

#include <termios.h>

namespace hb27 {

struct Link;

struct ModbusPort {
    static constexpr int kNoHandle = -1;
    static constexpr std::size_t kBufferSize = 300;

    int handle = kNoHandle;
    termios lineSettings{};
    std::array<std::uint8_t, kBufferSize> rxBuffer{};
    std::array<std::uint8_t, kBufferSize> txBuffer{};
    std::uint8_t isOpen = 0;

    // Bookkeeping of the open device.
    bool kernelRs485 = false;  // the driver keys the transmitter itself
    std::string lockFile;      // /run/lock/LCK..name we created, removed on close

    // Why the last OpenPort failed (0 after a success): ENOENT, EACCES, EBUSY, ENOTTY, ... and
    // the device path it tried.
    int lastOpenError = 0;
    std::string lastOpenPath;
};

// In words a technician can act on, why the last OpenPort failed; empty when it did not.
std::string PortFailureReason(const ModbusPort& port);

// "COMn" → the path in HB27_COMn, else /dev/ttyS<n-1>. Empty for any other name.
std::string ResolvePortPath(const std::string& portName);

// Folder of the UUCP-style lock files; HB27_LOCK_DIR overrides it (tests).
std::string LockDirectory();

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex);
int ClosePort(Link& link);
int SendRequest(Link& link, std::size_t length);
int ReceiveReply(Link& link);
int PendingBytes(const Link& link);

}  // namespace hb27
