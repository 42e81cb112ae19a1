#pragma once
// A panel as one is found on site: display lines with digits, formats and alarms, brightness and
// its switch times, three slave meters, flags set in status, recalibration that is not the
// identity. docs/example-panel.json holds the same configuration.

#include <bit>

#include "sim/Panel.h"

namespace hb27::test {

inline void MakeBelievable(sim::Panel& p) {
    const std::pair<int, std::uint32_t> words[] = {
        // bus: 1000 ms, 8e1, 9600
        {4003, 10},
        {4004, 2},
        {4005, 2},
        // lines: digits, format, register position, alarm
        {4006, 5},
        {4007, 1},
        {4008, 0},
        {4009, 1},
        {4010, 4},
        {4011, 2},
        {4012, 2},
        {4013, 0},
        {4014, 6},
        {4015, 0},
        {4016, 4},
        {4017, 1},
        {4018, 3},
        {4019, 0},
        {4020, 20},
        {4021, 0},
        // brightness: day 80 %, night 20 %, day from 06:30, night from 20:15
        {4025, 80},
        {4026, 20},
        {4027, 630},
        {4028, 2015},
        // status: power and input 1 flagged, communication errors
        {4029, 0x0600},
        {4030, 0x8000},
    };
    for (const auto& [reg, value] : words)
        p.SetRegister(reg, value);
    // slaves: address, first register, count, value type, period
    const std::uint32_t slaves[10][5] = {
        {11, 4000, 2, 6, 5}, {12, 100, 1, 3, 10}, {21, 30, 4, 4, 2}};
    for (int k = 0; k < 10; ++k) {
        const bool used = slaves[k][0] != 0;
        p.SetRegister(4300 + 5 * k, slaves[k][0]);
        p.SetRegister(4301 + 5 * k, slaves[k][1]);
        p.SetRegister(4302 + 5 * k, used ? slaves[k][2] : 1);
        p.SetRegister(4303 + 5 * k, slaves[k][3]);
        p.SetRegister(4304 + 5 * k, used ? slaves[k][4] : 1);
    }
    const std::pair<int, float> floats[] = {
        // values the meters report, shown on the lines
        {7500, 23.4f},
        {7502, 1.25f},
        {7504, 412.0f},
        {7520, 50.0f},
        // alarm values of lines 1 and 3
        {7610, 10.5f},
        {7611, 80.0f},
        {7612, 0.0f},
        {7613, 100.0f},
        {7614, 100.0f},
        {7615, 950.0f},
        // recalibration of inputs 1 and 2
        {7643, 1.02f},
        {7644, -0.5f},
        {7647, 0.98f},
        {7648, 1.5f},
    };
    for (const auto& [reg, value] : floats)
        p.SetFloat(reg, value);
}

}  // namespace hb27::test
