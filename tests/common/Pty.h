#pragma once
// A pseudo-terminal pair whose far end a test plays: the code under test opens slavePath(), the
// test reads and writes master().

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hb27::test {

using Bytes = std::vector<std::uint8_t>;

// A pseudo-terminal pair: the link opens slavePath(), the test reads and writes master(). A second
// descriptor of the slave stays open for the pair's life, so the master never reads EIO while the
// link has the port closed; it is never read, so it takes nothing away from the link.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        char name[128];
        if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pts name");
        slavePath_ = name;
        holder_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (holder_ < 0) throw std::runtime_error("cannot open " + slavePath_);
    }
    ~Pty() {
        close(holder_);
        if (master_ >= 0) close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }

    // Closes the far end, as when an adapter is pulled out: the device hangs up for everyone who
    // has it open.
    void CloseFarEnd() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    const std::string& slavePath() const { return slavePath_; }

    // True when fd is open on this pair's slave device.
    bool IsSlave(int fd) const {
        struct stat a {
        }, b{};
        return fstat(fd, &a) == 0 && stat(slavePath_.c_str(), &b) == 0 && a.st_rdev == b.st_rdev;
    }

    // Puts bytes on the line towards the link.
    void Write(const Bytes& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("write to the pty master failed");
            done += static_cast<std::size_t>(n);
        }
    }

    // Reads what the link sent until `count` bytes are in or the time is up.
    Bytes Read(std::size_t count,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t chunk[512];
            const ssize_t n = read(master_, chunk, std::min(sizeof chunk, count - got.size()));
            if (n <= 0) break;
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }

    // Everything the link has sent and is waiting on the master now, after a short settle.
    Bytes Drain(std::chrono::milliseconds settle = std::chrono::milliseconds(30)) const {
        return Read(4096, settle);
    }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string slavePath_;
};

}  // namespace hb27::test
