#pragma once
// The simulated panel's Modbus side: its register map and the answer to one request frame.
// No I/O here; PanelLine puts it on a serial device.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hb27::sim {

using Bytes = std::vector<std::uint8_t>;

// A misbehaviour for the next `count` requests (-1: every request from now on).
struct Fault {
    enum class Kind {
        NoReply,       // answer nothing
        ShortByOne,    // drop the reply's last byte
        BadCrc,        // corrupt the reply's CRC
        OtherAddress,  // answer from address + 1
        Exception,     // answer with exception code `value`
        Delay,         // answer `value` ms later than usual
        StrayBytes,    // append `value` stray bytes after the reply
    };
    Kind kind;
    int count = 1;
    int value = 0;
};

// Line settings as the panel keeps them in 4000..4002 (format index 0..3, speed code 0..9).
struct PanelComm {
    std::uint8_t address = 1;
    std::uint8_t frameFormat = 1;  // 8n2
    std::uint8_t speedCode = 2;    // 9600
};

// Baud rate of a speed code of register 4002 (codes 5 and 8 stand for no speed of ours: 0).
std::uint32_t BaudOfSpeedCode(int code);

// One exchange as the bus log keeps it.
struct Exchange {
    std::chrono::system_clock::time_point time;
    Bytes request;
    Bytes reply;  // empty when nothing was answered
    std::uint32_t baud = 0;
    int frameFormat = 0;
};

class Panel {
public:
    explicit Panel(PanelComm comm = {});

    // 16-bit registers 4000..4039 and 4300..4349, 32-bit registers 7500..7699.
    static bool Is16Bit(int reg);
    static bool Is32Bit(int reg);
    std::uint32_t Register(int reg) const;
    void SetRegister(int reg, std::uint32_t value);
    float Float(int reg) const;
    void SetFloat(int reg, float value);

    PanelComm Comm() const;

    void InjectFault(const Fault& fault);
    void ClearFaults();

    // The reply to one complete request frame, with the extra delay a fault asks for; nullopt for
    // no reply (bad CRC, another address, a NoReply fault). A write to 4000..4002 takes effect on
    // Comm() only after this returns, so the reply still goes out at the old settings.
    struct Answer {
        Bytes reply;
        std::chrono::milliseconds extraDelay{0};
    };
    std::optional<Answer> Handle(const Bytes& request);

    // JSON file of the register map.
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);

    // The faults still waiting to act, in the order they were injected.
    std::vector<Fault> Faults() const;

    // The 4000..4002 values the panel takes as its line settings when they are valid
    // (address 1..247, format 0..3, a speed code with a speed); an invalid write stays in the
    // register but leaves the settings as they were.
    static bool ValidComm(const PanelComm& comm);

    // Where the panel's clock takes the passing of time from (tests step it by hand).
    void SetTimeSource(std::function<std::chrono::steady_clock::time_point()> now);

private:
    using ClockTime = std::chrono::sys_seconds;

    // The parts of Handle, with the lock held: the faults due for this request, and the replies
    // to a read and a write (the values, or an exception reply).
    std::vector<Fault> TakeDueFaultsLocked();
    Bytes ReadLocked(const Bytes& request);
    Bytes WriteLocked(const Bytes& request);

    std::uint32_t RegisterLocked(int reg) const;
    void StoreLocked(int reg, std::uint32_t value);
    void RebaseClockLocked();
    void TakeCommLocked();

    mutable std::mutex mutex_;
    std::map<int, std::uint32_t> registers_;
    std::vector<Fault> faults_;
    PanelComm comm_;
    // The clock 4022..4024 runs on from `clockBase_`, set at `clockSetAt_`; it stands still
    // while the three registers do not make a valid date and time.
    bool clockRunning_ = false;
    ClockTime clockBase_{};
    std::chrono::steady_clock::time_point clockSetAt_{};
    std::function<std::chrono::steady_clock::time_point()> now_ = &std::chrono::steady_clock::now;
};

}  // namespace hb27::sim
