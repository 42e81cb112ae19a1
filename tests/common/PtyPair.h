#pragma once
// A bare pseudo-terminal pair for tests that need a device without a panel behind it.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace hb27::test {

class PtyPair {
public:
    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        path = ptsname(master);
        // Keep a descriptor on the slave side so reading the master never fails with EIO, and
        // make the line raw before anything crosses it.
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    ~PtyPair() {
        close(slave);
        close(master);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // True when fd is open on this pair's slave device.
    bool IsSlave(int fd) const {
        struct stat a {
        }, b{};
        return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_rdev == b.st_rdev;
    }

    int master = -1;
    int slave = -1;
    std::string path;
};

}  // namespace hb27::test
