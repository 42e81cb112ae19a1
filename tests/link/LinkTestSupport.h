#pragma once
// Small helpers for the link's tests: a pseudo-terminal whose far end the test plays, environment
// variables and folders that live as long as a test, and the textbook bitwise Modbus CRC to check
// ours against.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "Modbus.h"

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

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hb27-link-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Polls until the predicate holds or two seconds pass; the result of the last look.
template <class Predicate>
bool Eventually(Predicate predicate,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= end) return predicate();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The Modbus RTU CRC computed bit by bit as the Modbus over serial line guide describes it
// (polynomial 0xA001, start 0xFFFF); on the line its low byte goes first.
inline std::uint16_t StandardCrc(const std::uint8_t* bytes, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t k = 0; k < length; ++k) {
        crc ^= bytes[k];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// The frame with its CRC appended as it goes on the line.
inline Bytes WithCrc(Bytes frame) {
    const std::uint16_t crc = StandardCrc(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// Every cell of the image, by register, for comparison.
inline std::map<int, std::uint32_t> Cells(const RegisterImage& image) {
    std::map<int, std::uint32_t> cells;
    for (int r = 4000; r < 4040; ++r)
        cells[r] = image[r];
    for (int r = 4300; r < 4350; ++r)
        cells[r] = image[r];
    for (int r = 7500; r < 7700; ++r)
        cells[r] = image[r];
    return cells;
}

inline Bytes TxBytes(const Link& link, int length) {
    return Bytes(link.port.txBuffer.begin(), link.port.txBuffer.begin() + length);
}

inline Bytes RxBytes(const Link& link, int length) {
    return Bytes(link.port.rxBuffer.begin(), link.port.rxBuffer.begin() + length);
}

// A link with its COM1 on a pty of its own and lock files in a private folder.
class LinkOnPty : public ::testing::Test {
protected:
    TempDir lockDir;
    Pty pty;
    ScopedEnv lockEnv{"HB27_LOCK_DIR", lockDir.path()};
    ScopedEnv com1Env{"HB27_COM1", pty.slavePath()};
    Link link;

    void OpenCom1() { ASSERT_EQ(OpenPort(link, 0, 1, 2), 1); }

    // Sends bytes from the far end and waits until the link sees all of them waiting.
    void Arrive(const Bytes& bytes, int alreadyWaiting = 0) {
        pty.Write(bytes);
        const int want = alreadyWaiting + static_cast<int>(bytes.size());
        ASSERT_TRUE(Eventually([&] { return PendingBytes(link) >= want; }))
            << "waiting: " << PendingBytes(link) << ", sent: " << want;
    }
};

}  // namespace hb27::test
