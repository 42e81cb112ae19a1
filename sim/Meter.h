#pragma once
// A simulated slave meter, the kind a panel polls on its measurement bus: a Modbus RTU slave
// whose holding registers hold values of one kind (char .. float, ValueWidth bytes each, high
// byte first, as the panel reads them), optionally with the 16-bit words of its 32-bit values
// the other way round, as some meters send them. MeterLine puts it on a pty of its own or on a
// device (a drop of a simulated panel's measurement bus). The program runs it with --meter.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/modbus/Frames.h"
#include "sim/Panel.h"

namespace hb27::sim {

class Meter {
public:
    Meter(std::uint8_t address, int kind, bool swapWords = false);

    std::uint8_t Address() const { return address_; }
    int Kind() const { return kind_; }

    // Register `reg` (0..65535) holds `value`; registers never set hold 0.
    void Set(int reg, double value);
    double Value(int reg) const;

    // The reply to one whole request frame; nullopt for none (bad CRC, another address, a
    // broadcast). Function 3 gets the values, any other function exception 1, a read past
    // 65535 or of more values than a frame holds exception 2 or 3.
    std::optional<Bytes> Handle(const Bytes& request) const;

    // Read requests answered so far.
    std::size_t Answered() const { return answered_; }

private:
    std::uint8_t address_;
    int kind_;
    bool swapWords_;
    mutable std::mutex mutex_;
    std::map<int, double> values_;
    mutable std::atomic<std::size_t> answered_{0};
};

struct MeterOptions {
    std::string linkPath;     // a pty of its own with a symbolic link here
    std::string devicePath;   // or an existing line: a serial port, a panel's bus drop
    PanelComm comm{1, 1, 2};  // address, format, speed code (8n2, 9600)
    int kind = kFloat;
    bool swapWords = false;
    std::map<int, double> values;
    bool help = false;
};

// Parses the meter's arguments (those after --meter, without it); throws std::invalid_argument
// with a message for the user.
MeterOptions ParseMeterOptions(const std::vector<std::string>& args);
// The meter mode's part of --help.
std::string MeterUsage();

// The meter on its line, answered on a thread of its own.
class MeterLine {
public:
    MeterLine(Meter& meter, const MeterOptions& options);  // throws std::runtime_error
    ~MeterLine();
    MeterLine(const MeterLine&) = delete;
    MeterLine& operator=(const MeterLine&) = delete;

    const std::string& Path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// hb27-panel-sim --meter ...: runs a meter until a signal ends it; the exit status.
int RunMeter(const std::vector<std::string>& args);

}  // namespace hb27::sim
