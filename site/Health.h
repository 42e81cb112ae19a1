#pragma once
// What an office wants to know of a panel, judged once from its status block (4029..4030) and
// its clock (4022..4024): the fault flags set, the meters (1..10) whose communication failed,
// the general communication error flag, and how far its clock is from ours. hb27ctl check, the
// exporter and the window's site list all judge through here. Flag names and registers are the
// panel's table's (link/panel/PanelMap.h).
//
//   PanelHealth h = JudgeHealth(regs, std::time(nullptr));
//   h.faults → {"eeprom", "power"}; h.meterErrors → {3}; h.clockOffset → 300 (5 minutes ahead)

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/panel/PanelMap.h"

namespace hb27::site {

// The status flags that report a fault of the panel itself: EEPROM, clock parameters, light
// sensor, power failure, measurement errors on lines 1 and 2 (4029). "service" and
// "summerTime" say how the panel is set, not that anything failed.
bool IsFaultFlag(const StatusFlagInfo& flag);
// A meter's communication error (4030 bits 0..9): its device number 1..10, else 0.
int MeterOf(const StatusFlagInfo& flag);
// The general communication error flag (4030 bit 15).
bool IsCommErrorFlag(const StatusFlagInfo& flag);

// A clock more than this far from ours counts as wrong (hb27ctl check, the alert rules).
inline constexpr long kClockTolerance = 60;

struct PanelHealth {
    std::vector<std::string> faults;  // fault flags set, in the table's order
    std::vector<int> meterErrors;     // 1..10
    bool commErrors = false;
    // The panel's clock minus ours, in seconds, both taken to the minute (the panel keeps no
    // seconds): a multiple of 60. None when the clock holds no valid date.
    std::optional<long> clockOffset;

    // Faults, meter errors or a clock off by more than kClockTolerance.
    bool NeedsAttention() const;
};

using Registers = std::map<int, std::uint32_t>;

// From 4022..4024 and 4029..4030 (missing ones count as 0), at `now`, in local time as the
// panel keeps it.
PanelHealth JudgeHealth(const Registers& regs, std::time_t now);

// The panel's clock registers as a time in seconds since the epoch (local time); none for a
// date or time that is no such thing.
std::optional<std::time_t> PanelClockTime(const Registers& regs);

}  // namespace hb27::site
