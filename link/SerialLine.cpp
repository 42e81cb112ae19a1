#include "link/SerialLine.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/FrameTrace.h"
#include "link/LineSpeed.h"
#include "link/Modbus.h"
#include "link/RawLine.h"

namespace hb27 {
namespace {

void ApplyLineSettings(int fd, termios& t, std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    // Not read back to verify: a pseudo-terminal drops parity without complaint.
    SetRawLine(fd, t, frameFormatIndex, BaudOfIndex(baudIndex));
}

// Hands RS-485 direction control to the driver where it offers it.
bool EnableKernelRs485(int fd) {
    serial_rs485 rs{};
    if (ioctl(fd, TIOCGRS485, &rs) != 0) return false;
    rs.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs.flags &= ~SER_RS485_RTS_AFTER_SEND;
    return ioctl(fd, TIOCSRS485, &rs) == 0;
}

void SetModemLine(int fd, int line, bool on) {
    // A device without modem-control lines (a pty) answers ENOTTY; it still sends.
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

// The errors with which a device that has gone away answers: a USB adapter pulled out, a pty
// whose far end closed.
bool DeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

// The device went away under an open port: let it go as ClosePort does, so that the next
// transaction opens it afresh by its path and no lock file of ours is left behind.
void LoseDevice(Link& link, int error) {
    ClosePort(link);
    link.port.lostError = error;
    NoteLine(link, FrameDirection::LineLost, link.port.lastOpenPath, error);
}

// True when the line has hung up (checked without waiting).
bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & kHangUp);
}

enum class Writable { Yes, No, Gone };

Writable WaitWritable(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    const int n = poll(&p, 1, timeoutMs);
    if (n > 0 && (p.revents & kHangUp)) return Writable::Gone;
    return n > 0 && (p.revents & POLLOUT) ? Writable::Yes : Writable::No;
}

}  // namespace

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    LineHold hold(link.line, kProgramHolder);  // opening is driving the line too
    if (port.isOpen()) ClosePort(link);

    auto fail = [&](int fd, int error) {
        port.lastOpenError = error;
        if (fd >= 0) close(fd);
        NoteLine(link, FrameDirection::PortFailed, port.lastOpenPath, error);
        return -1;
    };

    const std::string path = ResolvePortPath(link, portIndex);
    port.lastOpenPath = path;
    if (path.empty()) return fail(-1, ENOENT);
    if (IsNetworkPortName(path)) {
        if (OpenNetPort(link, path, frameFormatIndex, baudIndex) < 0) return -1;
        link.settings.portIndex = portIndex;
        link.settings.frameFormatIndex = frameFormatIndex;
        link.settings.baudIndex = baudIndex;
        return 1;
    }

    // Only an existing device; never our controlling terminal; never blocking.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(-1, errno == EISDIR ? ENOTTY : errno);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return fail(fd, ENOTTY);  // not a terminal device

    // Exclusive: another program of ours holds an advisory lock, others a lock file. TIOCEXCL
    // keeps ordinary users out while we hold it (root passes it, hence the two above).
    if (!LockDevice(fd)) return fail(fd, EBUSY);
    const std::string lockPath = LockPathFor(path);
    if (LockedByOtherProcess(lockPath)) return fail(fd, EBUSY);
    ioctl(fd, TIOCEXCL);
    port.lockFile = CreateLockFile(lockPath);

    port.handle = fd;
    port.lineSettings = t;
    ApplyLineSettings(fd, port.lineSettings, frameFormatIndex, baudIndex);
    SetModemLine(fd, TIOCM_DTR, false);
    port.kernelRs485 = EnableKernelRs485(fd);
    if (!port.kernelRs485) SetModemLine(fd, TIOCM_RTS, false);
    tcflush(fd, TCIOFLUSH);

    port.lastOpenError = 0;
    port.lostError = 0;
    link.settings.portIndex = portIndex;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    return 1;
}

int CheckPortPath(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (IsNetworkPortName(path)) return 0;  // only a connection tells
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISCHR(st.st_mode)) return ENOTTY;
    if (access(path.c_str(), R_OK | W_OK) != 0) return errno == EACCES ? EACCES : errno;
    if (LockedByOtherProcess(LockPathFor(path))) return EBUSY;
    return 0;
}

int ClosePort(Link& link) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) return 0;
    if (port.net) {
        CloseNetPort(link);
        return 1;
    }
    ioctl(port.handle, TIOCNXCL);  // the other side may keep the device open
    close(port.handle);
    // The number may soon belong to another file: a closed port keeps none.
    port.handle = ModbusPort::kNoHandle;
    if (!port.lockFile.empty()) unlink(port.lockFile.c_str());
    port.lockFile.clear();
    return 1;
}

int SendRequest(Link& link, std::size_t length) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) return 0;
    length = std::min(length, ModbusPort::kBufferSize);
    if (port.net) return SendNetRequest(link, length);
    const int fd = port.handle;

    if (!port.kernelRs485) SetModemLine(fd, TIOCM_RTS, true);
    // Time enough for the whole frame at the slowest speed, with a wide margin.
    const auto frameMs = WireTime(link.settings, static_cast<int>(length));
    const int timeoutMs = 1000 + 2 * static_cast<int>(frameMs.count());
    std::size_t written = 0;
    bool failed = false;
    int gone = 0;
    while (written < length && !failed) {
        const ssize_t n = write(fd, port.txBuffer.data() + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            const Writable w = WaitWritable(fd, timeoutMs);
            if (w == Writable::Gone) gone = EPIPE;
            failed = w != Writable::Yes;
        } else {
            if (n < 0 && DeviceGone(errno)) gone = errno;
            failed = true;
        }
    }
    // Until the last byte has left the transmitter.
    if (written > 0 && !gone && tcdrain(fd) != 0 && DeviceGone(errno)) gone = errno;
    if (gone) {
        LoseDevice(link, gone);
        return 0;
    }
    if (!port.kernelRs485) SetModemLine(fd, TIOCM_RTS, false);
    return static_cast<int>(written);
}

int PendingBytes(const Link& link) {
    if (!link.port.isOpen()) return 0;
    if (link.port.net) return static_cast<int>(link.port.net->inbox().size());
    int n = 0;
    if (ioctl(link.port.handle, FIONREAD, &n) != 0 || HungUp(link.port.handle)) return 0;
    return n;
}

int PendingBytes(Link& link) {
    if (!link.port.isOpen()) return 0;
    if (link.port.net) return PendingNetBytes(link);
    const int fd = link.port.handle;
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) {
        if (DeviceGone(errno)) LoseDevice(link, errno);
        return 0;
    }
    // A hang-up leaves the count readable (0, or what came before it): the line is gone all the
    // same.
    if (HungUp(fd)) {
        LoseDevice(link, EPIPE);
        return 0;
    }
    return n;
}

int ReceiveReply(Link& link) {
    ModbusPort& port = link.port;
    const int waiting = PendingBytes(link);
    if (waiting <= 0) return 0;
    const std::size_t want =
        std::min<std::size_t>(static_cast<std::size_t>(waiting), ModbusPort::kBufferSize);
    if (port.net) {
        // Bytes beyond the buffer belong to no reply of ours, as below.
        const int got = ReadNetBytes(link, port.rxBuffer.data(), want);
        if (port.net) port.net->inbox().clear();
        return std::max(got, 0);
    }
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = read(port.handle, port.rxBuffer.data() + got, want - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // End of file on a tty is a hang-up.
            if (n == 0 || DeviceGone(errno)) {
                LoseDevice(link, n == 0 ? EPIPE : errno);
                return 0;
            }
            break;
        }
    }
    // Bytes beyond the buffer belong to no reply of ours: drop them rather than let them spoil
    // the next transaction.
    if (static_cast<std::size_t>(waiting) > ModbusPort::kBufferSize) tcflush(port.handle, TCIFLUSH);
    return static_cast<int>(got);
}

bool WaitForBytes(Link& link, std::chrono::microseconds timeout) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) return false;
    if (port.net) return !port.net->inbox().empty() || port.net->WaitReadable(timeout);
    if (timeout < std::chrono::microseconds::zero()) timeout = std::chrono::microseconds::zero();
    const timespec ts{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000) * 1000};
    pollfd p{port.handle, POLLIN, 0};
    const int n = ppoll(&p, 1, &ts, nullptr);
    return n > 0 && (p.revents & POLLIN);
}

int ReadBytes(Link& link, std::uint8_t* into, std::size_t room) {
    ModbusPort& port = link.port;
    if (!port.isOpen()) {
        errno = EBADF;
        return -1;
    }
    if (port.net) return ReadNetBytes(link, into, room);
    return static_cast<int>(read(port.handle, into, room));
}

std::chrono::milliseconds NetworkAllowance(const Link& link) {
    return link.port.net ? NetAllowance(link.port.net->RoundTrip()) : std::chrono::milliseconds(0);
}

}  // namespace hb27
