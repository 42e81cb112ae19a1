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

#include "sim/Signal.h"

namespace hb27::sim {

using Bytes = std::vector<std::uint8_t>;

// A misbehaviour for `count` requests (-1: every request from then on), starting once `after`
// requests have been handled as usual. Both count the requests the panel hears: frames with a
// good CRC, sent to its address (or to all, address 0) at its line. Frames at another speed or
// format, with a bad CRC or to another address pass it by and count for neither.
struct Fault {
    enum class Kind {
        NoReply,       // answer nothing
        ShortByOne,    // drop the reply's last byte
        BadCrc,        // corrupt the reply's CRC
        OtherAddress,  // answer from address + 1
        Exception,     // answer with exception code `value`
        Delay,         // answer `value` ms later than usual
        StrayBytes,    // append `value` stray bytes after the reply
        LostWrite,     // acknowledge a write but keep the registers as they were
        Pause,         // stop `value` ms halfway through the reply, then send the rest
        // The line's own faults, as a technician meets them:
        Echo,      // the request's own bytes come back first (a 2-wire adapter's echo)
        Inverted,  // every bit of the reply inverted (the bus's A and B swapped)
        Jitter,    // answer up to `value` ms later still, a different time each reply
        Damage,    // `value` % of the replies it acts on with a damaged CRC (noise)
    };
    Kind kind;
    int count = 1;
    int value = 0;
    int after = 0;
};

// Line settings as the panel keeps them in 4000..4002 (format index 0..3, speed code 0..9).
struct PanelComm {
    std::uint8_t address = 1;
    std::uint8_t frameFormat = 1;  // 8n2
    std::uint8_t speedCode = 2;    // 9600
    friend bool operator==(const PanelComm&, const PanelComm&) = default;
};

// What the panel does when a write of new valid settings to 4000..4002 reaches it.
enum class CommChange {
    // It answers the write, then takes the new address, format and speed.
    AtOnce,
    // It answers the write, then listens at the new format and speed but still answers only at
    // its old address; it takes the new address once it has answered the same three values
    // written again, at the new line, to its old address. A write of other values to 4000..4002
    // starts over (invalid ones leave it where it is, with nothing waiting).
    OnConfirm,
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

    // The address it answers at, and the format and speed it listens at.
    PanelComm Comm() const;

    void SetCommChange(CommChange mode);
    CommChange CommChangeMode() const;
    // With CommChange::OnConfirm: the settings written to 4000..4002 whose address waits for the
    // same write again; nullopt when nothing waits.
    std::optional<PanelComm> PendingComm() const;

    void InjectFault(const Fault& fault);
    void ClearFaults();

    // The reply to one complete request frame, with the extra delay a fault asks for; nullopt for
    // no reply (bad CRC, another address, a NoReply fault). A write to 4000..4002 takes effect on
    // Comm() only after this returns (as the CommChange mode says), so the reply still goes out
    // at the old settings.
    struct Answer {
        Bytes reply;
        std::chrono::milliseconds extraDelay{0};
        // A pause in the middle of the reply: after its first `splitAt` bytes (0: none), the
        // line stays silent for `splitPause` (a device server then sends the reply in two
        // pieces).
        std::size_t splitAt = 0;
        std::chrono::milliseconds splitPause{0};
        // The request's own bytes go back on the line first, at once (Fault::Echo); `reply`
        // may then be empty: the echo alone.
        bool echo = false;
    };
    std::optional<Answer> Handle(const Bytes& request);

    // JSON file of the register map.
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);

    // The faults still waiting to act, in the order they were injected.
    std::vector<Fault> Faults() const;

    // The 4000..4002 values the panel takes as its line settings when they are valid
    // (address 1..247, format 0..3, a speed code with a speed); an invalid write stays in the
    // register but leaves the settings as they were. SetRegister and Load take valid values at
    // once, whatever the CommChange mode, and drop a change waiting for its second write.
    static bool ValidComm(const PanelComm& comm);

    // The register (a 32-bit one) follows the signal from now on, until SetRegister or
    // SetSignal with nullopt; reads and the saved map show its value at the moment.
    void SetSignal(int reg, std::optional<Signal> signal);
    std::optional<Signal> SignalOf(int reg) const;

    // Where the panel's clock takes the passing of time from (tests step it by hand).
    void SetTimeSource(std::function<std::chrono::steady_clock::time_point()> now);

private:
    using ClockTime = std::chrono::sys_seconds;

    // The parts of Handle, with the lock held: the faults due for this request, and the replies
    // to a read and a write (the values, or an exception reply).
    std::vector<Fault> TakeDueFaultsLocked();
    Bytes ReadLocked(const Bytes& request);
    // `store` false: the reply a write would get, with the registers left alone.
    Bytes WriteLocked(const Bytes& request, bool store);

    std::uint32_t RegisterLocked(int reg) const;
    void StoreLocked(int reg, std::uint32_t value);
    void RebaseClockLocked();
    // `fromBus`: the values came in a write request, so the CommChange mode applies.
    void TakeCommLocked(bool fromBus = false);

    mutable std::mutex mutex_;
    std::map<int, std::uint32_t> registers_;
    std::vector<Fault> faults_;
    PanelComm comm_;
    CommChange commChange_ = CommChange::AtOnce;
    std::optional<PanelComm> pending_;
    // The clock 4022..4024 runs on from `clockBase_`, set at `clockSetAt_`; it stands still
    // while the three registers do not make a valid date and time.
    bool clockRunning_ = false;
    ClockTime clockBase_{};
    std::chrono::steady_clock::time_point clockSetAt_{};
    std::function<std::chrono::steady_clock::time_point()> now_ = &std::chrono::steady_clock::now;
    // Registers that move, and when each signal started.
    struct Moving {
        Signal signal;
        std::chrono::steady_clock::time_point since;
    };
    std::map<int, Moving> moving_;
    // Fault::Damage: the share of a damaged reply built up so far (percent), and the state of
    // Fault::Jitter's delays (the same sequence every run).
    int damageCredit_ = 0;
    std::uint32_t jitterState_ = 0x2545F491u;
};

}  // namespace hb27::sim
