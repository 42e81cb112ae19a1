/*
 * Keeps two independent marks of who uses a serial device: a lock file with a pid as text, and a
 * flock on the open device, which the kernel lists in /proc/locks. A caller has to test the lock
 * file before creating its own, since creating one replaces what was there. DeviceHolderPid
 * consults both marks.
 */
#include "link/transport/PortLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace hb27 {

std::string LockDirectory() {
    if (const char* dir = std::getenv("HB27_LOCK_DIR"); dir && *dir) return dir;
    return "/run/lock";
}

// Links are resolved first, so a link to /dev/ttyUSB0 and the node itself share LCK..ttyUSB0; a
// path that does not resolve keeps its own last part.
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

std::string CreateLockFile(const std::string& lockPath) {
    // O_TRUNC takes over a stale file; O_NOFOLLOW keeps a link at this name from having its target
    // emptied.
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

// The lock belongs to the open file, so it ends once the descriptor and its duplicates are closed.
bool LockDevice(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 only tests; EPERM means the process exists under another user. Zero or a negative
    // pid would address process groups.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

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
        // Matched by inode and the file system the node lies on (st_dev, not st_rdev), which the
        // list gives in hex.
        if (inode == st.st_ino && major == major(st.st_dev) && minor == minor(st.st_dev) &&
            pid > 0) {
            return pid;
        }
    }
    return 0;
}

long DeviceHolderPid(const std::string& path) {
    long pid = 0;
    std::ifstream lock(LockPathFor(path));
    if (!(lock >> pid) || !ProcessAlive(static_cast<pid_t>(pid))) pid = FileLockHolder(path);
    return pid > 0 ? pid : 0;
}

}  // namespace hb27
