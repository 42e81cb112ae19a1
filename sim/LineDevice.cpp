#include "sim/LineDevice.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "link/transport/LineSpeed.h"
#include "link/transport/RawLine.h"

namespace hb27::sim {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void Configure(int fd, const PanelComm& comm) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) throw SystemError("tcgetattr");
    if (!SetRawLine(fd, t, comm.frameFormat, BaudOfSpeedCode(comm.speedCode))) {
        throw SystemError("tcsetattr");
    }
}

LineDevice::~LineDevice() {
    if (fd >= 0) close(fd);
    if (slaveKeep >= 0) close(slaveKeep);
}

void LineDevice::OpenPty(const std::string& linkPath, const PanelComm& comm) {
    pty = true;
    fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw SystemError("posix_openpt");
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) throw SystemError("grantpt/unlockpt");
    char name[128];
    if (ptsname_r(fd, name, sizeof name) != 0) throw SystemError("ptsname");
    slavePath = name;
    slaveKeep = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeep < 0) throw SystemError("open " + slavePath);
    // Raw before anything passes, so no byte is ever cooked.
    Configure(slaveKeep, comm);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    namespace fs = std::filesystem;
    const fs::path link(linkPath);
    if (link.has_parent_path()) fs::create_directories(link.parent_path());
    std::error_code ec;
    const auto status = fs::symlink_status(link, ec);
    if (!ec && fs::exists(status) && !fs::is_symlink(status)) {
        throw std::runtime_error(linkPath + " exists and is not a symbolic link");
    }
    // A left-over link of an earlier run is replaced in one step.
    const std::string temporary = linkPath + ".new" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(name, temporary.c_str()) != 0) throw SystemError("symlink " + temporary);
    if (rename(temporary.c_str(), linkPath.c_str()) != 0) {
        unlink(temporary.c_str());
        throw SystemError("rename to " + linkPath);
    }
    path = linkPath;
}

void LineDevice::OpenDevice(const std::string& devicePath, const PanelComm& comm) {
    fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SystemError("open " + devicePath);
    termios probe{};
    if (tcgetattr(fd, &probe) != 0) throw SystemError(devicePath + " is not a serial port");
    // Kept from the tool (and any other program that locks its ports) while the panel has it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        throw std::runtime_error(devicePath + " is in use by another program");
    }
    Configure(fd, comm);
    // An RS-485 adapter whose driver keys the transmitter: let it do so around each reply.
    serial_rs485 rs{};
    if (ioctl(fd, TIOCGRS485, &rs) == 0) {
        rs.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        rs.flags &= ~SER_RS485_RTS_AFTER_SEND;
        ioctl(fd, TIOCSRS485, &rs);
    }
    tcflush(fd, TCIOFLUSH);
    path = devicePath;
}

void LineDevice::RemoveLink() {
    if (!pty || path.empty()) return;
    char target[256];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    // Only our own link: another simulator may have taken the name since.
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath) {
        unlink(path.c_str());
    }
}

SeenLine LineDevice::Seen() const {
    SeenLine seen;
    termios t{};
    if (tcgetattr(fd, &t) != 0) return seen;
    seen.baud = LineSpeed(fd);  // in bits per second, also for 14400
    seen.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    seen.odd = (t.c_cflag & PARODD) != 0;
    return seen;
}

}  // namespace hb27::sim
