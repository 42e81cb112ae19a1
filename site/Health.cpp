/*
 * Judges a panel's state from a snapshot of its registers. JudgeHealth walks the table of status
 * flags, sorts those that are set with the three flag tests, and adds the clock's offset from
 * PanelClockTime. Nothing is kept between calls, and a register missing from the snapshot reads as
 * 0.
 */
#include "site/Health.h"

#include <string_view>

namespace hb27::site {
namespace {

std::uint32_t At(const Registers& regs, int reg) {
    const auto it = regs.find(reg);
    return it == regs.end() ? 0 : it->second;
}

bool FlagSet(const Registers& regs, const StatusFlagInfo& f) {
    return (At(regs, f.reg) >> f.bit) & 1u;
}

}  // namespace

bool IsFaultFlag(const StatusFlagInfo& flag) {
    return flag.reg == 4029 && flag.name != std::string_view("service") &&
           flag.name != std::string_view("summerTime");
}

int MeterOf(const StatusFlagInfo& flag) {
    // Bits count from 0 and meters from 1, so bit 2 is meter 3. The 0 for other flags is what
    // JudgeHealth tests.
    return flag.reg == 4030 && flag.bit < kPanelSlaveRecords ? flag.bit + 1 : 0;
}

bool IsCommErrorFlag(const StatusFlagInfo& flag) {
    return flag.reg == 4030 && flag.bit == 15;
}

bool PanelHealth::NeedsAttention() const {
    // Offsets are multiples of 60 and the limit itself passes, so 60 is accepted and 120 is the
    // first that counts.
    return !faults.empty() || !meterErrors.empty() || commErrors ||
           (clockOffset && (*clockOffset > kClockTolerance || *clockOffset < -kClockTolerance));
}

std::optional<std::time_t> PanelClockTime(const Registers& regs) {
    const int year = static_cast<int>(At(regs, 4022));
    // Two decimal digits each: 1231 is 31 December, and 1745 in 4024 is 17:45.
    const int month = static_cast<int>(At(regs, 4023) / 100),
              day = static_cast<int>(At(regs, 4023) % 100);
    const int hour = static_cast<int>(At(regs, 4024) / 100),
              minute = static_cast<int>(At(regs, 4024) % 100);
    // Missing registers end here too, since year 0 is out of range.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59)
        return std::nullopt;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Lets mktime find out whether summer time applies on that date.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    // mktime moves 31 February on to March: such a date is none.
    if (when == -1 || t.tm_mday != day || t.tm_mon != month - 1) return std::nullopt;
    return when;
}

PanelHealth JudgeHealth(const Registers& regs, std::time_t now) {
    PanelHealth h;
    for (const StatusFlagInfo& f : PanelStatusFlags) {
        if (!FlagSet(regs, f)) continue;
        if (IsFaultFlag(f)) h.faults.emplace_back(f.name);
        if (const int meter = MeterOf(f)) h.meterErrors.push_back(meter);
        if (IsCommErrorFlag(f)) h.commErrors = true;
    }
    if (const auto panel = PanelClockTime(regs))
        h.clockOffset = static_cast<long>(*panel - (now - now % 60));
    return h;
}

}  // namespace hb27::site
