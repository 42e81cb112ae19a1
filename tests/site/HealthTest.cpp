// A panel's health judged from its status and clock registers.

#include <gtest/gtest.h>

#include <ctime>

#include "site/Health.h"

namespace hb27::site {
namespace {

// The clock registers of a local time.
Registers ClockOf(std::time_t when) {
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. 1 January 2026 at 12:01
    // gives 2026, 101 and 1201; the seconds are lost.
    std::tm t{};
    localtime_r(&when, &t);
    return {{4022, static_cast<std::uint32_t>(t.tm_year + 1900)},
            {4023, static_cast<std::uint32_t>((t.tm_mon + 1) * 100 + t.tm_mday)},
            {4024, static_cast<std::uint32_t>(t.tm_hour * 100 + t.tm_min)}};
}

TEST(PanelHealth, NamesFaultsMetersAndTheCommunicationFlag) {
    const std::time_t now = 1767225600 + 12 * 3600 + 30;  // a minute and 30 s into it
    const struct {
        const char* what;
        std::uint32_t r4029, r4030;
        // The order counts in the comparison: eeprom (bit 14) comes before power (bit 10). 0x6F00
        // sets bits 14, 13, 11, 10, 9 and 8, which makes six names and leaves out bits 15 and 12.
        std::vector<std::string> faults;
        // Bit n of 4030 stands for meter n + 1, so bits 0 and 9 give 1 and 10, while bit 15 sets
        // comm and adds no meter.
        std::vector<int> meters;
        bool comm, attention;
    } cases[] = {
        {"nothing", 0, 0, {}, {}, false, false},
        {"service and summer time are no faults", 1u << 15 | 1u << 12, 0, {}, {}, false, false},
        {"eeprom and power", 1u << 14 | 1u << 10, 0, {"eeprom", "power"}, {}, false, true},
        {"every fault",
         0x6F00,
         0,
         {"eeprom", "rtc", "lightSensor", "power", "input1", "input2"},
         {},
         false,
         true},
        {"meters 1 and 10, general flag", 0, 1u << 15 | 1u << 0 | 1u << 9, {}, {1, 10}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Registers regs = ClockOf(now);
        regs[4029] = c.r4029;
        regs[4030] = c.r4030;
        const PanelHealth h = JudgeHealth(regs, now);
        EXPECT_EQ(h.faults, c.faults);
        EXPECT_EQ(h.meterErrors, c.meters);
        EXPECT_EQ(h.commErrors, c.comm);
        EXPECT_EQ(h.NeedsAttention(), c.attention);
        // The registers lack the 30 seconds of now, yet the offset must be 0; an empty offset
        // would fail here too.
        EXPECT_EQ(h.clockOffset, 0);
    }
}

TEST(PanelHealth, TheClockOffsetInWholeMinutes) {
    const std::time_t now = 1767225600 + 12 * 3600 + 45;
    const struct {
        long panelAhead;  // seconds
        long offset;
        bool attention;
    } cases[] = {
        {0, 0, false}, {60, 60, false}, {300, 300, true}, {-300, -300, true}, {-120, -120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panelAhead);
        // Both clocks count in whole minutes: 60 s after 12:00:45 is 12:01:45, read as 12:01
        // against 12:00, which gives 60 and not 15. No status registers are passed, so attention
        // comes from the offset alone.
        const PanelHealth h = JudgeHealth(ClockOf(now + c.panelAhead), now);
        ASSERT_TRUE(h.clockOffset);
        EXPECT_EQ(*h.clockOffset, c.offset);
        EXPECT_EQ(h.NeedsAttention(), c.attention);
    }
    // 31 February and 24:60 do not exist, so there must be no offset at all, rather than one from
    // a date rolled over to 3 March.
    EXPECT_FALSE(JudgeHealth({{4022, 2026}, {4023, 231}, {4024, 1200}}, now).clockOffset);
    EXPECT_FALSE(JudgeHealth({{4022, 2026}, {4023, 101}, {4024, 2460}}, now).clockOffset);
}

}  // namespace
}  // namespace hb27::site
