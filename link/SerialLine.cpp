#include "SerialLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "FrameTrace.h"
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

bool ProcessAlive(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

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
    NoteLine(link, FrameDirection::LineLost,
             [&] { return PortErrorReason(link.port.lastOpenPath, error); });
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

// /proc/<pid>/comm: the program's name, without the line end; empty when unknown.
std::string ProgramName(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// A process with a lock on the device node, from /proc/locks (as flock takes it, which ours and
// many other serial programs do); 0 when none is found.
long FileLockHolder(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    std::ifstream in("/proc/locks");
    std::string line;
    while (std::getline(in, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:321 0 EOF"; lines of waiters carry "->".
        if (line.find("->") != std::string::npos) continue;
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid,
                        &major, &minor, &inode) != 7) {
            continue;
        }
        if (inode == st.st_ino && major == major(st.st_dev) && minor == minor(st.st_dev) &&
            pid > 0) {
            return pid;
        }
    }
    return 0;
}

// The process that holds the device, from the lock file in the lock folder, else from the
// kernel's list of file locks; 0 when nobody is known.
long DeviceHolderPid(const std::string& path) {
    long pid = 0;
    std::ifstream lock(LockPathFor(path));
    if (!(lock >> pid) || !ProcessAlive(static_cast<pid_t>(pid))) pid = FileLockHolder(path);
    return pid > 0 ? pid : 0;
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(16384);
    group g{};
    group* found = nullptr;
    if (getgrgid_r(gid, &g, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

// True when the user's account lists the group, whether or not this session has it yet.
bool AccountHasGroup(gid_t gid) {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* me = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &me) != 0 || !me) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgrouplist(me->pw_name, me->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(me->pw_name, me->pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// True when this process has the group now.
bool SessionHasGroup(gid_t gid) {
    if (getegid() == gid) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = getgroups(count, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

}  // namespace

std::string ResolvePortPath(const std::string& portName) {
    if (portName.size() != 4 || portName.compare(0, 3, "COM") != 0) return {};
    const char n = portName[3];
    if (n < '1' || n > '8') return {};
    const auto index = static_cast<std::size_t>(n - '1');
    const std::string path = EnvironmentPortPath(index);
    return path.empty() ? DefaultPortPath(index) : path;
}

std::string EnvironmentPortPath(std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    const std::string variable = std::string("HB27_") + PortNames[portIndex];
    const char* path = std::getenv(variable.c_str());
    return path && *path ? path : std::string();
}

std::string DefaultPortPath(std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    return "/dev/ttyS" + std::to_string(portIndex);
}

std::string ResolvePortPath(const Link& link, std::size_t portIndex) {
    if (portIndex >= PortNames.size()) return {};
    if (std::string path = EnvironmentPortPath(portIndex); !path.empty()) return path;
    if (link.portLookup) {
        if (std::string path = link.portLookup(portIndex); !path.empty()) return path;
    }
    return DefaultPortPath(portIndex);
}

std::string LockDirectory() {
    if (const char* dir = std::getenv("HB27_LOCK_DIR"); dir && *dir) return dir;
    return "/run/lock";
}

int OpenPort(Link& link, std::uint8_t portIndex, std::uint8_t frameFormatIndex,
             std::uint8_t baudIndex) {
    ModbusPort& port = link.port;
    LineHold hold(link.line, "HB-27");  // opening is driving the line too
    if (port.isOpen()) ClosePort(link);

    auto fail = [&](int fd, int error) {
        port.lastOpenError = error;
        if (fd >= 0) close(fd);
        NoteLine(link, FrameDirection::PortFailed, [&] { return PortFailureReason(port); });
        return -1;
    };

    const std::string path = ResolvePortPath(link, portIndex);
    port.lastOpenPath = path;
    if (path.empty()) return fail(-1, ENOENT);

    // Only an existing device; never our controlling terminal; never blocking.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(-1, errno == EISDIR ? ENOTTY : errno);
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

    port.lastOpenError = 0;
    port.lostError = 0;
    link.settings.portIndex = portIndex;
    link.settings.frameFormatIndex = frameFormatIndex;
    link.settings.baudIndex = baudIndex;
    return 1;
}

std::string PortFailureReason(const ModbusPort& port) {
    if (port.lastOpenError == 0) return {};
    if (port.lastOpenPath.empty()) return "Puerto desconocido.";
    return PortErrorReason(port.lastOpenPath, port.lastOpenError);
}

PortDiagnosis DiagnosePort(const std::string& path, int error) {
    using K = PortDiagnosis::Kind;
    PortDiagnosis d;
    d.path = path;
    d.error = error;
    switch (error) {
        case 0:
            d.kind = K::None;
            return d;
        case ENOENT:
        case ENOTDIR:
            d.kind = K::Missing;
            return d;
        case ENXIO:
        case ENODEV:
        case EIO:
            d.kind = K::NoDevice;
            return d;
        case EPIPE:
            d.kind = K::LineCut;
            return d;
        case ENOTTY:
            d.kind = K::NotSerial;
            return d;
        case EBUSY:
            d.kind = K::Busy;
            d.holderPid = DeviceHolderPid(path);
            d.holderIsUs = d.holderPid == getpid();
            if (d.holderPid > 0) d.holderName = ProgramName(d.holderPid);
            return d;
        case EACCES:
        case EPERM: {
            d.kind = K::Denied;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) return d;
            d.group = GroupName(st.st_gid);
            const bool groupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
            if (d.group.empty() || st.st_gid == 0 || !groupMayUse)
                d.kind = K::OwnerOnly;
            else if (AccountHasGroup(st.st_gid) && !SessionHasGroup(st.st_gid))
                d.kind = K::GroupNotInSession;
            else
                d.kind = K::NotInGroup;
            return d;
        }
        default:
            d.kind = K::Other;
            return d;
    }
}

std::string PortErrorReason(const std::string& path, int error) {
    using K = PortDiagnosis::Kind;
    const PortDiagnosis d = DiagnosePort(path, error);
    const std::string denied = path + ": permiso denegado";
    switch (d.kind) {
        case K::None:
            return {};
        case K::Missing:
            return path + ": no existe (¿adaptador desconectado?).";
        case K::NoDevice:
            return path + ": no hay ningún dispositivo detrás (¿adaptador desconectado?).";
        case K::LineCut:
            return path + ": la línea se ha cortado (¿cable o adaptador desconectado?).";
        case K::Denied:
            return denied + ".";
        case K::OwnerOnly:
            return denied +
                   " (sólo su propietario puede abrirlo; pida a quien administra el equipo "
                   "acceso al dispositivo).";
        case K::GroupNotInSession:
            return denied + " (su usuario ya está en el grupo " + d.group +
                   ", pero esta sesión todavía no: cierre la sesión y vuelva a entrar).";
        case K::NotInGroup:
            return denied + " (añada su usuario al grupo " + d.group + ": sudo usermod -aG " +
                   d.group + " $USER, y vuelva a iniciar la sesión).";
        case K::Busy: {
            std::string holder = "otro programa";
            if (d.holderPid > 0) {
                const std::string number = "proceso " + std::to_string(d.holderPid);
                holder = d.holderIsUs ? "este mismo programa (" + number + ")"
                         : d.holderName.empty()
                             ? "el " + number
                             : "el programa " + d.holderName + " (" + number + ")";
            }
            return path + ": ocupado por " + holder + ".";
        }
        case K::NotSerial:
            return path + ": no es un puerto serie.";
        case K::Other:
            break;
    }
    return path + ": " + std::strerror(error) + ".";
}

int CheckPortPath(const std::string& path) {
    if (path.empty()) return ENOENT;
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
    int n = 0;
    if (ioctl(link.port.handle, FIONREAD, &n) != 0 || HungUp(link.port.handle)) return 0;
    return n;
}

int PendingBytes(Link& link) {
    if (!link.port.isOpen()) return 0;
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

}  // namespace hb27
