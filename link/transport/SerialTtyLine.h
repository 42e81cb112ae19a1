#pragma once
// A serial device on POSIX termios as a transport: opened exclusively (an advisory lock, a lock
// file in the lock directory, TIOCEXCL) and set to raw data at the panel's format and speed,
// the RS-485 transmitter keyed around each frame (by the driver where it offers it, else by
// RTS), and a device that goes away (EIO, ENXIO, ENODEV, a hang-up) reported as lost. Which
// device a COM n opens, its locks and why it will not open are in PortNames.h, PortLock.h and
// PortDiagnosis.h.

#include <string>

#include <termios.h>

#include "link/transport/Transport.h"

namespace hb27 {

class SerialTtyLine final : public Transport {
public:
    explicit SerialTtyLine(std::string path) : path_(std::move(path)) {}
    ~SerialTtyLine() override;  // lets the device and its lock file go
    SerialTtyLine(const SerialTtyLine&) = delete;
    SerialTtyLine& operator=(const SerialTtyLine&) = delete;

    PortKind kind() const override { return PortKind::Serial; }
    TransportTraits traits() const override;
    int Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) override;
    int descriptor() const override { return fd_; }
    int Send(const std::uint8_t* frame, std::size_t length) override;
    int Pending() override;
    int Counted() const override;
    bool Wait(std::chrono::microseconds timeout) override;
    int Read(std::uint8_t* into, std::size_t room) override;
    void DropWaiting() override;

    // What stands in the way of opening the device at path, judged without opening it: ENOENT,
    // ENOTTY (not a character device), EACCES, EBUSY (a live lock file of another program), or
    // 0 when nothing is seen.
    static int Check(const std::string& path);

    // The device's settings as they were set on it.
    termios lineSettings{};

private:
    std::string path_;
    int fd_ = -1;
    std::uint8_t frameFormatIndex_ = 0;
    std::uint8_t baudIndex_ = 0;
    bool kernelRs485_ = false;  // the driver keys the transmitter itself
    std::string lockFile_;      // /run/lock/LCK..name we created, removed on close
};

}  // namespace hb27
