/*
 * Answers Modbus request frames out of a register map and keeps that map as a panel would, with a
 * running clock, moving measurement values and line settings. A frame enters at Handle, which
 * checks CRC and address, collects the faults due, lets ReadLocked or WriteLocked build a normal
 * reply, and then spoils or delays that reply as the faults ask. Reads of registers go through
 * RegisterLocked, which computes clock and signal values at the moment of reading. Writes go
 * through StoreLocked, after which the caller must run RebaseClockLocked or TakeCommLocked if
 * clock or line registers were touched. Methods ending in Locked expect mutex_ to be held already,
 * and the mutex is not recursive, so they must not call the public methods that take it.
 */
#include "sim/Panel.h"

#include <bit>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "link/panel/LinkSettings.h"
#include "link/panel/PanelMap.h"
#include "link/panel/RegisterImage.h"
#include "sim/FrameBytes.h"

namespace hb27::sim {
namespace {

constexpr int kMaxRead16 = 125;   // byte count 250
constexpr int kMaxWrite16 = 123;  // as Modbus allows
// 64 registers of 4 bytes would make 256, which no longer fits the reply's one-byte byte count.
constexpr int kMaxCount32 = 63;   // byte count 252

constexpr int kClockYear = 4022, kClockMonthDay = 4023, kClockHourMinute = 4024;

Bytes ExceptionReply(std::uint8_t address, std::uint8_t function, int code) {
    Bytes reply{address, ExceptionReplyOf(function), static_cast<std::uint8_t>(code)};
    AppendCrc(reply);
    return reply;
}

// The register range a request covers, all of one width; 0 when it is fine, else the exception.
int CheckRange(int first, int count, bool wide) {
    const int maxCount = wide ? kMaxCount32 : kMaxRead16;
    // The count is judged before the address, so a request wrong in both gets the data value
    // exception.
    if (count < 1 || count > maxCount) return kIllegalDataValue;
    const bool fits = InOneBank(first, count) && RegisterImage::BankOf(first).wide == wide;
    return fits ? 0 : kIllegalDataAddress;
}

// Local wall time packed into a sys_seconds without a zone: splitting it into calendar fields
// later gives back the local date and time. tm_year counts from 1900 and tm_mon from 0, hence the
// two corrections.
std::chrono::sys_seconds LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace

std::uint32_t BaudOfSpeedCode(int code) {
    // The link's table of codes; 28800 and 76800 are no speeds of the PC's line.
    const std::uint32_t baud = hb27::BaudOfSpeedCode(code);
    // A code stands for a speed here only if it survives the trip to a baud index and back. One
    // that comes back as a different code yields 0, which ValidComm takes as invalid.
    return hb27::SpeedCodeOfBaudIndex(hb27::BaudIndexOfSpeedCode(code)) == code ? baud : 0;
}

Panel::Panel(PanelComm comm) {
    // The panel holds every register of its banks, and no other.
    for (const BankRange& bank : PanelBanks)
        for (int r = bank.first; r < bank.first + bank.count; ++r)
            registers_[r] = 0;
    if (!ValidComm(comm)) throw std::invalid_argument("invalid panel address, format or speed");
    registers_[4000] = comm.address;
    registers_[4001] = comm.frameFormat;
    registers_[4002] = comm.speedCode;
    comm_ = comm;
    // The panel's own clock starts from the PC's time of day.
    clockBase_ = std::chrono::floor<std::chrono::minutes>(LocalNow());
    // The base was cut to the whole minute, so a panel created at 14:30:45 shows 14:30 for a full
    // 60 seconds from here.
    clockSetAt_ = now_();
    clockRunning_ = true;
}

bool Panel::Is16Bit(int reg) {
    return HasCell(reg) && !RegisterImage::BankOf(reg).wide;
}

bool Panel::Is32Bit(int reg) {
    return HasCell(reg) && RegisterImage::BankOf(reg).wide;
}

bool Panel::ValidComm(const PanelComm& comm) {
    return comm.address >= 1 && comm.address <= 247 && comm.frameFormat <= 3 &&
           BaudOfSpeedCode(comm.speedCode) != 0;
}

// Three sources in order of precedence: the running clock, a signal, then the stored cell. While
// the clock runs or a signal moves, the stored cell is stale and must not be read directly.
std::uint32_t Panel::RegisterLocked(int reg) const {
    const auto it = registers_.find(reg);
    if (it == registers_.end()) throw std::out_of_range("no panel register " + std::to_string(reg));
    if (clockRunning_ && reg >= kClockYear && reg <= kClockHourMinute) {
        using namespace std::chrono;
        const auto now = clockBase_ + duration_cast<seconds>(now_() - clockSetAt_);
        const auto day = floor<days>(now);
        const year_month_day ymd{day};
        const hh_mm_ss time{now - day};
        switch (reg) {
            case kClockYear:
                return static_cast<std::uint32_t>(static_cast<int>(ymd.year()));
            case kClockMonthDay:
                // Month and day share one decimal number: 7 March reads 307.
                return static_cast<unsigned>(ymd.month()) * 100 + static_cast<unsigned>(ymd.day());
            default:
                // Hours and minutes likewise: 14:05 reads 1405.
                return static_cast<std::uint32_t>(time.hours().count() * 100 +
                                                  time.minutes().count());
        }
    }
    if (const auto m = moving_.find(reg); m != moving_.end()) {
        const double seconds = std::chrono::duration<double>(now_() - m->second.since).count();
        // The register holds the float's bit pattern, not a rounded number.
        return std::bit_cast<std::uint32_t>(static_cast<float>(m->second.signal.ValueAt(seconds)));
    }
    return it->second;
}

void Panel::SetSignal(int reg, std::optional<Signal> signal) {
    if (!Is32Bit(reg))
        throw std::out_of_range("a signal needs a 32-bit register, not " + std::to_string(reg));
    std::lock_guard lock(mutex_);
    if (signal) {
        // Replacing a signal also restarts its time at zero.
        moving_[reg] = {*signal, now_()};
    } else if (moving_.count(reg)) {
        // This must come before the erase, because RegisterLocked finds the current value through
        // moving_.
        registers_[reg] = RegisterLocked(reg);  // it stands still where it was
        moving_.erase(reg);
    }
}

std::optional<Signal> Panel::SignalOf(int reg) const {
    std::lock_guard lock(mutex_);
    const auto it = moving_.find(reg);
    if (it == moving_.end()) return std::nullopt;
    return it->second.signal;
}

// Both checks come before any change, so a throw leaves the registers and the clock as they were.
void Panel::StoreLocked(int reg, std::uint32_t value) {
    if (Is16Bit(reg) && value > 0xFFFF) {
        throw std::out_of_range("register " + std::to_string(reg) + " holds 16 bits");
    }
    if (!Is16Bit(reg) && !Is32Bit(reg)) {
        throw std::out_of_range("no panel register " + std::to_string(reg));
    }
    // A partial write of the clock keeps the other two at the time they show now.
    if (clockRunning_ && reg >= kClockYear && reg <= kClockHourMinute) {
        // The clock must still be marked as running here, or RegisterLocked would return the stale
        // cells. Once it is stopped, storing the next clock register of the same request skips
        // this block and does not overwrite the one just written.
        for (int r = kClockYear; r <= kClockHourMinute; ++r)
            registers_[r] = RegisterLocked(r);
        clockRunning_ = false;
    }
    registers_[reg] = value;
}

// Restarts the clock from the three stored registers, with the seconds at zero. It reads the cells
// directly, so it relies on StoreLocked having frozen them first.
void Panel::RebaseClockLocked() {
    using namespace std::chrono;
    const int y = static_cast<int>(registers_[kClockYear]);
    const unsigned md = registers_[kClockMonthDay], hm = registers_[kClockHourMinute];
    const year_month_day ymd{year{y}, month{md / 100}, day{md % 100}};
    // The decimal pairs can be out of range: 230 gives 30 February and 1260 gives minute 60, and
    // either stops the clock.
    if (!ymd.ok() || hm / 100 > 23 || hm % 100 > 59) {
        clockRunning_ = false;  // shows what was written, as a panel with a stopped clock
        return;
    }
    clockBase_ = sys_days{ymd} + hours{hm / 100} + minutes{hm % 100};
    clockSetAt_ = now_();
    clockRunning_ = true;
}

void Panel::TakeCommLocked(bool fromBus) {
    const PanelComm next{static_cast<std::uint8_t>(registers_[4000] & 0xFF),
                         static_cast<std::uint8_t>(registers_[4001] & 0xFF),
                         static_cast<std::uint8_t>(registers_[4002] & 0xFF)};
    // The whole registers are compared because the casts above keep just the low byte: 257 would
    // otherwise pass as address 1.
    const bool valid = registers_[4000] <= 0xFF && registers_[4001] <= 0xFF &&
                       registers_[4002] <= 0xFF && ValidComm(next);
    // Whatever was waiting is dropped first, so an invalid write cancels it too.
    const std::optional<PanelComm> waiting = std::exchange(pending_, std::nullopt);
    if (!valid) return;
    // An empty `waiting` never equals `next`, so a first confirmable write falls through. Example
    // on confirm, at address 1 and speed code 2: writing address 5 and code 3 moves the line to
    // code 3 and keeps address 1; the same write again matches `waiting` and brings address 5.
    if (!fromBus || commChange_ == CommChange::AtOnce || next == comm_ || waiting == next) {
        comm_ = next;
        return;
    }
    // The first of the two writes: the new line at once, the new address on the second.
    comm_.frameFormat = next.frameFormat;
    comm_.speedCode = next.speedCode;
    pending_ = next;
}

std::uint32_t Panel::Register(int reg) const {
    std::lock_guard lock(mutex_);
    return RegisterLocked(reg);
}

void Panel::SetRegister(int reg, std::uint32_t value) {
    std::lock_guard lock(mutex_);
    // This comes first because it may throw, and then the signal keeps running.
    StoreLocked(reg, value);
    moving_.erase(reg);  // a value set by hand stands still
    if (reg >= kClockYear && reg <= kClockHourMinute) RebaseClockLocked();
    if (reg >= 4000 && reg <= 4002) TakeCommLocked();
}

float Panel::Float(int reg) const {
    if (!Is32Bit(reg)) throw std::out_of_range("register " + std::to_string(reg) + " is 16-bit");
    // Register takes the lock itself, so it must not be held here.
    return std::bit_cast<float>(Register(reg));
}

void Panel::SetFloat(int reg, float value) {
    if (!Is32Bit(reg)) throw std::out_of_range("register " + std::to_string(reg) + " is 16-bit");
    SetRegister(reg, std::bit_cast<std::uint32_t>(value));
}

PanelComm Panel::Comm() const {
    std::lock_guard lock(mutex_);
    return comm_;
}

void Panel::SetCommChange(CommChange mode) {
    std::lock_guard lock(mutex_);
    commChange_ = mode;
}

CommChange Panel::CommChangeMode() const {
    std::lock_guard lock(mutex_);
    return commChange_;
}

std::optional<PanelComm> Panel::PendingComm() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void Panel::InjectFault(const Fault& fault) {
    std::lock_guard lock(mutex_);
    // A count of 0 has to be kept out: TakeDueFaultsLocked removes a fault when a positive count
    // falls to 0, so one stored as 0 would act without end, like -1.
    if (fault.count != 0 && fault.after >= 0) faults_.push_back(fault);
}

void Panel::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void Panel::SetTimeSource(std::function<std::chrono::steady_clock::time_point()> now) {
    std::lock_guard lock(mutex_);
    // The clock keeps the time it shows across the change.
    const auto shown =
        clockRunning_
            ? clockBase_ + std::chrono::duration_cast<std::chrono::seconds>(now_() - clockSetAt_)
            : clockBase_;
    // The shown time was worked out with the old source above, since two sources need not share a
    // starting point. The new one is called under the lock and must not call back into the panel.
    now_ = std::move(now);
    clockBase_ = shown;
    clockSetAt_ = now_();
}

std::vector<Fault> Panel::Faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

std::vector<Fault> Panel::TakeDueFaultsLocked() {
    // Every fault that is due acts on this request, each counting it once; one whose turn has
    // not come counts it as one of those it lets pass.
    std::vector<Fault> acting;
    for (auto it = faults_.begin(); it != faults_.end();) {
        // With after 2 and count 1, two requests bring `after` to 0, and the third is acted on and
        // removes the fault.
        if (it->after > 0) {
            --it->after;
            ++it;
            continue;
        }
        acting.push_back(*it);
        // A negative count is not lowered, so that fault stays until ClearFaults.
        if (it->count > 0 && --it->count == 0) {
            it = faults_.erase(it);
        } else {
            ++it;
        }
    }
    return acting;
}

Bytes Panel::ReadLocked(const Bytes& request) {
    const std::uint8_t address = request[0], function = request[1];
    const std::size_t payload = request.size() - 4;  // between function code and CRC
    // A frame too short to hold both words reads as 0 here, and the payload check below turns it
    // down.
    const int first = request.size() >= 8 ? Word(request, 2) : 0;
    const int count = request.size() >= 8 ? Word(request, 4) : 0;
    const BankRange bank = RegisterImage::BankOf(first);
    const bool wide = bank.wide;
    // The width is taken from the first register's bank, so CheckRange chiefly has to find out
    // whether the range stays inside one bank.
    const int error = payload != 4 ? kIllegalDataValue : CheckRange(first, count, wide);
    if (error) return ExceptionReply(address, function, error);
    Bytes reply{address, function, static_cast<std::uint8_t>(count * bank.Width())};
    for (int r = first; r < first + count; ++r) {
        const std::uint32_t v = RegisterLocked(r);
        // The high word goes first: 1.5 is 0x3FC00000 and is sent as 3FC0, then 0000.
        if (wide) PutWord(reply, static_cast<int>(v >> 16));
        PutWord(reply, static_cast<int>(v & 0xFFFF));
    }
    AppendCrc(reply);
    return reply;
}

Bytes Panel::WriteLocked(const Bytes& request, bool store) {
    const std::uint8_t address = request[0], function = request[1];
    const std::size_t payload = request.size() - 4;  // between function code and CRC
    // First register, count and byte count take 5 bytes; without them request[6] below would not
    // be the byte count.
    if (payload < 5) return ExceptionReply(address, function, kIllegalDataValue);
    const int first = Word(request, 2);
    const int count = Word(request, 4);
    const bool wide = RegisterImage::BankOf(first).wide;
    const int width = RegisterImage::BankOf(first).Width();
    const std::size_t byteCount = request[6];
    int error = 0;
    // The count, the byte count and the frame's real length must agree. Two 32-bit registers need
    // byte count 8 and payload 13, a frame of 17 bytes.
    if (count < 1 || count > (wide ? kMaxCount32 : kMaxWrite16) ||
        byteCount != static_cast<std::size_t>(count * width) || payload != 5 + byteCount) {
        error = kIllegalDataValue;
    } else {
        error = CheckRange(first, count, wide);
    }
    if (error) return ExceptionReply(address, function, error);

    bool wroteComm = false;
    bool wroteClock = false;
    // With `store` false the loop does not run, yet the request was checked and gets the same
    // reply as a real write.
    for (int i = 0; store && i < count; ++i) {
        const std::size_t at = 7 + static_cast<std::size_t>(i * width);
        std::uint32_t v = static_cast<std::uint32_t>(Word(request, at));
        if (wide) v = v << 16 | static_cast<std::uint32_t>(Word(request, at + 2));
        const int r = first + i;
        // The range and width were checked above, so this does not throw halfway through a write.
        // Unlike SetRegister, it leaves a signal on the register running, and reads go on showing
        // the signal.
        StoreLocked(r, v);
        wroteComm = wroteComm || (r >= 4000 && r <= 4002);
        wroteClock = wroteClock || (r >= kClockYear && r <= kClockHourMinute);
    }
    // Done after the loop so that a date and time written together are judged as a whole, not with
    // some registers still old.
    if (wroteClock) RebaseClockLocked();
    if (wroteComm) TakeCommLocked(true);  // the line goes over to them after this reply

    Bytes reply{address, function};
    PutWord(reply, first);
    PutWord(reply, count);
    AppendCrc(reply);
    return reply;
}

std::optional<Panel::Answer> Panel::Handle(const Bytes& request) {
    std::lock_guard lock(mutex_);
    if (!CrcGood(request)) return std::nullopt;
    const std::uint8_t address = request[0];
    const bool broadcast = address == 0;
    // Frames for others leave before the faults are taken, so they do not use up a fault's count.
    if (!broadcast && address != comm_.address) return std::nullopt;

    const std::vector<Fault> acting = TakeDueFaultsLocked();
    // Gives the first acting fault of a kind: of two Delay faults due together both are counted,
    // but one value is used.
    auto has = [&](Fault::Kind kind) -> const Fault* {
        for (const Fault& f : acting) {
            if (f.kind == kind) return &f;
        }
        return nullptr;
    };

    const std::uint8_t function = request[1];
    Bytes reply;
    // An injected exception replaces the handling altogether, so a write answered this way changes
    // no register.
    if (const Fault* f = has(Fault::Kind::Exception)) {
        reply = ExceptionReply(address, function, f->value);
    } else if (function == kReadHoldingRegisters) {
        reply = ReadLocked(request);
    } else if (function == kWriteMultipleRegisters) {
        reply = WriteLocked(request, !has(Fault::Kind::LostWrite));
    } else {
        reply = ExceptionReply(address, function, kIllegalFunction);
    }
    Answer answer;
    answer.echo = has(Fault::Kind::Echo) != nullptr;
    // Checked after the request was carried out: a broadcast or unanswered write still takes
    // effect.
    if (broadcast || has(Fault::Kind::NoReply)) {
        if (!answer.echo) return std::nullopt;
        return answer;  // the echo alone
    }

    // The faults that spoil the reply itself.
    if (has(Fault::Kind::OtherAddress)) {
        // The CRC is cut off and made anew, so the reply is a well-formed frame that merely comes
        // from the wrong address.
        reply.resize(reply.size() - 2);
        reply[0] = static_cast<std::uint8_t>(address + 1);
        AppendCrc(reply);
    }
    if (has(Fault::Kind::BadCrc)) reply.back() ^= 0x5A;
    if (has(Fault::Kind::ShortByOne)) reply.pop_back();
    if (const Fault* f = has(Fault::Kind::StrayBytes)) {
        for (int i = 0; i < f->value; ++i)
            reply.push_back(static_cast<std::uint8_t>(0xA5 ^ i));
    }
    if (const Fault* f = has(Fault::Kind::Delay))
        answer.extraDelay += std::chrono::milliseconds(f->value);
    if (const Fault* f = has(Fault::Kind::Damage)) {
        // Spreads the damage evenly instead of by chance. At 30 the credit runs 30, 60, 90, 120:
        // the fourth reply is damaged and 20 carries over to the next.
        damageCredit_ += f->value;
        if (damageCredit_ >= 100) {
            damageCredit_ -= 100;
            reply[reply.size() / 2] ^= 0x10;  // a bit flipped on the way: the CRC fails
        }
    }
    if (const Fault* f = has(Fault::Kind::Jitter); f && f->value > 0) {
        jitterState_ ^= jitterState_ << 13;  // xorshift: spread, and the same each run
        jitterState_ ^= jitterState_ >> 17;
        jitterState_ ^= jitterState_ << 5;
        // The remainder by value + 1 gives 0 to `value` ms inclusive, on top of a Delay fault's
        // time.
        answer.extraDelay +=
            std::chrono::milliseconds(jitterState_ % static_cast<std::uint32_t>(f->value + 1));
    }
    // Comes after the other changes to the bytes, so stray bytes are inverted as well.
    if (has(Fault::Kind::Inverted))
        for (std::uint8_t& b : reply)
            b = static_cast<std::uint8_t>(~b);
    if (const Fault* f = has(Fault::Kind::Pause)) {
        // Taken from the final length, after bytes were dropped or added: 9 bytes split into 4 and
        // 5.
        answer.splitAt = reply.size() / 2;
        answer.splitPause = std::chrono::milliseconds(f->value);
    }
    answer.reply = std::move(reply);
    return answer;
}

}  // namespace hb27::sim
