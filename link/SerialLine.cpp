#include "SerialLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "LineSpeed.h"
#include "Modbus.h"
#include "RawLine.h"

namespace hb27 {
namespace {

void ApplyLineSettings(int fd, termios& t, std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    // Not read back to verify: a pseudo-terminal drops parity without complaint.
    SetRawLine(fd, t, frameFormatIndex, BaudRates[std::min<std::size_t>(baudIndex, 7)]);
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

bool ProcessAlive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// The UUCP lock file other serial programs on Linux use: LCK..<device name>, holding the pid.
std::string LockPathFor(const std::string& devicePath) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(devicePath, ec);
    if (ec) real = devicePath;
    return LockDirectory() + "/LCK.." + real.filename().string();
}

bool LockedByOtherProcess(const std::string& lockPath) {
    std::ifstream in(lockPath);
    if (!in) return false;
    long pid = 0;
    if (!(in >> pid)) return false;  // unreadable: taken as stale
    return pid != getpid() && ProcessAlive(static_cast<pid_t>(pid));
}

// Best effort: where the lock folder is not writable, the advisory lock on the device still
// keeps other programs of ours away.
std::string CreateLockFile(const std::string& lockPath) {
    const int fd = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0) return {};
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool ok = write(fd, text, static_cast<std::size_t>(n)) == n;
    close(fd);
    if (!ok) {
        unlink(lockPath.c_str());
        return {};
    }
    return lockPath;
}

bool WaitWritable(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLOUT);
}

}  // namespace

std::string ResolvePortPath(const std::string& portName) {
    if (portName.size() != 4 || portName.compare(0, 3, "COM") != 0) return {};
    const char n = portName[3];
    if (n < '1' || n > '8') return {};
    const std::string variable = "HB27_" + portName;
    if (const char* path = std::getenv(variable.c_str()); path && *path) return path;
    return std::string("/dev/ttyS") + static_cast<char>(n - 1);
}

std::string LockDirectory() {
    if (const char* dir = std::getenv("HB27_LOCK_DIR"); dir && *dir) return dir;
    return "/run/lock";
}

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    if (port.isOpen) ClosePort(link);

    auto fail = [&](int fd, int error) {
        port.lastOpenError = error;
        if (fd >= 0) close(fd);
        port.handle = ModbusPort::kNoHandle;
        port.isOpen = 0;
        link.settings.portOpen = 0;
        return -1;
    };

    const std::string path =
        portIndex < PortNames.size() ? ResolvePortPath(PortNames[portIndex]) : std::string();
    port.lastOpenPath = path;
    if (path.empty()) return fail(-1, ENOENT);

    // Only an existing device; never our controlling terminal; never blocking.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(-1, errno);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return fail(fd, ENOTTY);  // not a terminal device

    // Exclusive: another program of ours holds an advisory lock, others a lock file. TIOCEXCL
    // keeps ordinary users out while we hold it (root passes it, hence the two above).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(fd, EBUSY);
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

    port.isOpen = 1;
    port.lastOpenError = 0;
    link.settings.portIndex = portIndex;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    link.settings.portOpen = 1;
    return 1;
}

std::string PortFailureReason(const ModbusPort& port) {
    const std::string& path = port.lastOpenPath;
    switch (port.lastOpenError) {
        case 0: return {};
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return path.empty() ? "Puerto desconocido." : path + ": no existe (¿adaptador desconectado?).";
        case EACCES:
        case EPERM:
            return path + ": permiso denegado (añada su usuario al grupo dialout: "
                          "sudo usermod -aG dialout $USER, y vuelva a iniciar la sesión).";
        case EBUSY: return path + ": ocupado por otro programa.";
        case ENOTTY: return path + ": no es un puerto serie.";
        default: return path + ": " + std::strerror(port.lastOpenError) + ".";
    }
}

int ClosePort(Link& link) {
    ModbusPort& port = link.port;
    if (port.handle == ModbusPort::kNoHandle) return 0;
    if (link.settings.portOpen) {
        ioctl(port.handle, TIOCNXCL);  // the other side may keep the device open
        close(port.handle);
        if (!port.lockFile.empty()) unlink(port.lockFile.c_str());
        port.lockFile.clear();
    }
    link.settings.portOpen = 0;
    port.isOpen = 0;
    return 1;
}

int SendRequest(Link& link, std::size_t length) {
    ModbusPort& port = link.port;
    if (!port.isOpen) return 0;
    length = std::min(length, ModbusPort::kBufferSize);
    const int fd = port.handle;

    if (!port.kernelRs485) SetModemLine(fd, TIOCM_RTS, true);
    // Time enough for the whole frame at the slowest speed, with a wide margin.
    const auto frameMs = WireTime(link.settings, static_cast<int>(length));
    const int timeoutMs = 1000 + 2 * static_cast<int>(frameMs.count());
    std::size_t written = 0;
    bool failed = false;
    while (written < length && !failed) {
        const ssize_t n = write(fd, port.txBuffer.data() + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            failed = !WaitWritable(fd, timeoutMs);
        } else {
            failed = true;
        }
    }
    if (written > 0) tcdrain(fd);  // until the last byte has left the transmitter
    if (!port.kernelRs485) SetModemLine(fd, TIOCM_RTS, false);
    return static_cast<int>(written);
}

int PendingBytes(const Link& link) {
    if (!link.port.isOpen) return 0;
    int n = 0;
    if (ioctl(link.port.handle, FIONREAD, &n) != 0) return 0;
    return n;
}

int ReceiveReply(Link& link) {
    ModbusPort& port = link.port;
    const int waiting = PendingBytes(link);
    if (waiting <= 0) return 0;
    const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(waiting),
                                                   ModbusPort::kBufferSize);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = read(port.handle, port.rxBuffer.data() + got, want - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    // Bytes beyond the buffer belong to no reply of ours: drop them rather than let them spoil
    // the next transaction.
    if (static_cast<std::size_t>(waiting) > ModbusPort::kBufferSize) tcflush(port.handle, TCIFLUSH);
    return static_cast<int>(got);
}

}  // namespace hb27
