#include "link/transport/SerialTtyLine.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/transport/LineSpeed.h"
#include "link/transport/LineTiming.h"
#include "link/transport/PortLock.h"
#include "link/transport/RawLine.h"

namespace hb27 {
namespace {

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

SerialTtyLine::~SerialTtyLine() {
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);  // the other side may keep the device open
    close(fd_);
    if (!lockFile_.empty()) unlink(lockFile_.c_str());
}

TransportTraits SerialTtyLine::traits() const {
    return {TransportTraits::LineSetting::Reopen, false, std::chrono::milliseconds(0)};
}

int SerialTtyLine::Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    auto fail = [&](int fd, int error) {
        if (fd >= 0) close(fd);
        return error;
    };
    // Only an existing device; never our controlling terminal; never blocking.
    const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(-1, errno == EISDIR ? ENOTTY : errno);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return fail(fd, ENOTTY);  // not a terminal device

    // Exclusive: another program of ours holds an advisory lock, others a lock file. TIOCEXCL
    // keeps ordinary users out while we hold it (root passes it, hence the two above).
    if (!LockDevice(fd)) return fail(fd, EBUSY);
    const std::string lockPath = LockPathFor(path_);
    if (LockedByOtherProcess(lockPath)) return fail(fd, EBUSY);
    ioctl(fd, TIOCEXCL);
    lockFile_ = CreateLockFile(lockPath);

    fd_ = fd;
    lineSettings = t;
    frameFormatIndex_ = frameFormatIndex;
    baudIndex_ = baudIndex;
    // Not read back to verify: a pseudo-terminal drops parity without complaint.
    SetRawLine(fd, lineSettings, frameFormatIndex, BaudOfIndex(baudIndex));
    SetModemLine(fd, TIOCM_DTR, false);
    kernelRs485_ = EnableKernelRs485(fd);
    if (!kernelRs485_) SetModemLine(fd, TIOCM_RTS, false);
    tcflush(fd, TCIOFLUSH);
    return 0;
}

int SerialTtyLine::Check(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISCHR(st.st_mode)) return ENOTTY;
    if (access(path.c_str(), R_OK | W_OK) != 0) return errno == EACCES ? EACCES : errno;
    if (LockedByOtherProcess(LockPathFor(path))) return EBUSY;
    return 0;
}

int SerialTtyLine::Send(const std::uint8_t* frame, std::size_t length) {
    if (!kernelRs485_) SetModemLine(fd_, TIOCM_RTS, true);
    // Time enough for the whole frame at the slowest speed, with a wide margin.
    const auto frameMs =
        LineTiming::Of(frameFormatIndex_, baudIndex_).BytesMs(static_cast<int>(length));
    const int timeoutMs = 1000 + 2 * static_cast<int>(frameMs.count());
    std::size_t written = 0;
    bool failed = false;
    int gone = 0;
    while (written < length && !failed) {
        const ssize_t n = write(fd_, frame + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            const Writable w = WaitWritable(fd_, timeoutMs);
            if (w == Writable::Gone) gone = EPIPE;
            failed = w != Writable::Yes;
        } else {
            if (n < 0 && DeviceGone(errno)) gone = errno;
            failed = true;
        }
    }
    // Until the last byte has left the transmitter.
    if (written > 0 && !gone && tcdrain(fd_) != 0 && DeviceGone(errno)) gone = errno;
    if (gone) {
        Lose(gone);
        return 0;
    }
    if (!kernelRs485_) SetModemLine(fd_, TIOCM_RTS, false);
    return static_cast<int>(written);
}

int SerialTtyLine::Counted() const {
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) != 0 || HungUp(fd_)) return 0;
    return n;
}

int SerialTtyLine::Pending() {
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) != 0) {
        if (DeviceGone(errno)) Lose(errno);
        return 0;
    }
    // A hang-up leaves the count readable (0, or what came before it): the line is gone all the
    // same.
    if (HungUp(fd_)) {
        Lose(EPIPE);
        return 0;
    }
    return n;
}

bool SerialTtyLine::Wait(std::chrono::microseconds timeout) {
    if (timeout < std::chrono::microseconds::zero()) timeout = std::chrono::microseconds::zero();
    const timespec ts{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000) * 1000};
    pollfd p{fd_, POLLIN, 0};
    const int n = ppoll(&p, 1, &ts, nullptr);
    return n > 0 && (p.revents & POLLIN);
}

int SerialTtyLine::Read(std::uint8_t* into, std::size_t room) {
    const ssize_t n = read(fd_, into, room);
    if (n < 0 && DeviceGone(errno)) {
        const int error = errno;
        Lose(error);
        errno = error;
    }
    return static_cast<int>(n);
}

void SerialTtyLine::DropWaiting() {
    tcflush(fd_, TCIFLUSH);
}

}  // namespace hb27
