#pragma once
// The simulated panel's measurement bus: the panel as a Modbus master polling its slave meters,
// as its records 4300..4349 and the bus settings 4003..4005 say. The bus is one or more ptys
// ("drops", each with a symbolic link, like --link): simulated meters join a drop with
// `--meter --device PATH`, the PC's adapter may take another. Every byte one drop sends reaches
// all the others, as on one wire; the panel polls only while the bus is quiet.
//
// What the panel does with a poll:
//   - each record k (0..9) with an address 1..247, a count 1..10, a kind 0..6 and a period
//     1..60 s is polled every period: function 3 to the address, count values from the base
//     register, each ValueWidth(kind) bytes, at the format (4004) and speed code (4005) of the
//     bus, answered within the time-out (4003, in 100 ms; outside 1..50 taken as 1 and 50);
//   - a good answer puts the values, as floats, where a display line can show them:
//     value i of record k in register 7500 + 10k + i (MeterValueRegister);
//   - no answer, or a bad one, sets the device's error flag (bit k of 4030) and the bus's
//     "communication errors" flag (bit 15). The flags stay set until someone clears them (the
//     status screen), as a panel latches them; a meter answering again does not clear them.
//   A meter whose drop is set to another speed or stop bits than the bus does not hear it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/Panel.h"

namespace hb27::sim {

// Slave record k as the panel's registers hold it.
struct SlaveRecord {
    int address = 0;
    int base = 0;
    int count = 0;
    int kind = 0;
    int period = 0;  // seconds

    // The panel polls it: an address, a count, a kind and a period it can use.
    bool Polled() const;
};
SlaveRecord SlaveRecordOf(const Panel& panel, int k);

// The bus's settings as 4003..4005 hold them, held to what the panel can run.
struct BusSettings {
    PanelComm comm;  // address unused
    std::chrono::milliseconds timeout{100};
};
BusSettings BusSettingsOf(const Panel& panel);

// Where value i (0..9) of record k (0..9) is kept.
constexpr int MeterValueRegister(int k, int i) {
    return 7500 + 10 * k + i;
}

// The flags a poll of record k sets when it goes unanswered: its device bit and bit 15.
constexpr std::uint32_t DeviceErrorBits(int k) {
    return 1u << k | 0x8000u;
}

class MeasurementBus {
public:
    // Creates a pty drop at each path and starts polling; throws std::runtime_error. `output`
    // hears a line when a device stops or starts answering.
    MeasurementBus(Panel& panel, const std::vector<std::string>& linkPaths,
                   std::function<void(const std::string&)> output = {});
    ~MeasurementBus();  // stops, removes the symbolic links
    MeasurementBus(const MeasurementBus&) = delete;
    MeasurementBus& operator=(const MeasurementBus&) = delete;

    std::vector<std::string> Paths() const;
    // Polls made since the start (answered or not).
    std::size_t Polls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb27::sim
