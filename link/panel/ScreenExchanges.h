#pragma once
// The screens' exchanges with the panel: each block a screen reads or writes in one request and
// the fixed wait it sleeps after sending it (the link lengthens each by the reply's time on the
// wire). The registers come from the panel's table; the waits are written here once, and the
// screens, the engine's answer budget and the benchmarks take them from here.
//
//   ReadBlock(link, screen_exchanges::kBrightness)          // 4025 x4, 500 ms
//   for (const ScreenExchange& e : ScreenExchanges) e.screen, e.write, e.block.waitMs
//   kLongestScreenWaitMs == 1000                             // the clock's read, the slaves' write

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "link/panel/PanelMap.h"

namespace hb27 {

// A block of registers moved in one request, and the fixed wait after it. Registers from 7500 on
// are 32-bit.
struct Block {
    std::uint16_t first;
    std::uint16_t count;
    int waitMs;
};

constexpr Block BlockOf(RegisterRange range, int waitMs) {
    return {.first = range.first, .count = range.count, .waitMs = waitMs};
}

namespace screen_exchanges {

// The panel communication change: the write at the old line, the settling after the port is
// opened again at the new one (no request), and the same write again at the new line.
inline constexpr Block kCommChange = BlockOf(FindBlock("comm")->read[0], 200);
inline constexpr int kCommChangeSettleMs = 200;
inline constexpr Block kCommChangeAgain = BlockOf(FindBlock("comm")->read[0], 500);

// The display lines: the line settings and the alarm values, read and written alike.
inline constexpr Block kLineSettings = BlockOf(FindBlock("lines")->read[0], 500);
inline constexpr Block kAlarmValues = BlockOf(FindBlock("lines")->read[1], 500);

// The clock: the read waits twice as long as the write.
inline constexpr Block kClockRead = BlockOf(FindBlock("clock")->read[0], 1000);
inline constexpr Block kClockWrite = BlockOf(FindBlock("clock")->read[0], 500);

inline constexpr Block kBrightness = BlockOf(FindBlock("brightness")->read[0], 500);

inline constexpr Block kStatus = BlockOf(FindBlock("status")->read[0], 500);

// The measurement bus and the ten slave records: read with 300 ms, written with 500 and 1000 ms.
inline constexpr Block kBusRead = BlockOf(FindBlock("bus")->read[0], 300);
inline constexpr Block kBusWrite = BlockOf(FindBlock("bus")->read[0], 500);
inline constexpr Block kSlavesRead = BlockOf(FindBlock("slaves")->read[0], 300);
inline constexpr Block kSlavesWrite = BlockOf(FindBlock("slaves")->read[0], 1000);

// The recalibration: 7643..7648 in one read; each input's pair written on its own.
inline constexpr Block kRecalibrationRead = BlockOf(FindBlock("recalibration")->read[0], 500);
inline constexpr Block kInput1Write = BlockOf(FindBlock("recalibration")->write[0], 500);
inline constexpr Block kInput2Write = BlockOf(FindBlock("recalibration")->write[1], 500);

}  // namespace screen_exchanges

// One exchange of one screen: the screen (its class), the panel's block it belongs to, whether
// it writes, and the block with its wait.
struct ScreenExchange {
    std::string_view screen;
    std::string_view block;
    bool write;
    Block exchange;
};

inline constexpr ScreenExchange ScreenExchanges[] = {
    {"CommChangeScreen", "comm", true, screen_exchanges::kCommChange},
    {"CommChangeScreen", "comm", true, screen_exchanges::kCommChangeAgain},
    {"DisplayLinesScreen", "lines", false, screen_exchanges::kLineSettings},
    {"DisplayLinesScreen", "lines", false, screen_exchanges::kAlarmValues},
    {"DisplayLinesScreen", "lines", true, screen_exchanges::kLineSettings},
    {"DisplayLinesScreen", "lines", true, screen_exchanges::kAlarmValues},
    {"DateTimeScreen", "clock", false, screen_exchanges::kClockRead},
    {"DateTimeScreen", "clock", true, screen_exchanges::kClockWrite},
    {"BrightnessScreen", "brightness", false, screen_exchanges::kBrightness},
    {"BrightnessScreen", "brightness", true, screen_exchanges::kBrightness},
    {"StatusScreen", "status", false, screen_exchanges::kStatus},
    {"StatusScreen", "status", true, screen_exchanges::kStatus},
    {"SlaveDevicesScreen", "bus", false, screen_exchanges::kBusRead},
    {"SlaveDevicesScreen", "slaves", false, screen_exchanges::kSlavesRead},
    {"SlaveDevicesScreen", "bus", true, screen_exchanges::kBusWrite},
    {"SlaveDevicesScreen", "slaves", true, screen_exchanges::kSlavesWrite},
    {"RecalibrationScreen", "recalibration", false, screen_exchanges::kRecalibrationRead},
    {"RecalibrationScreen", "recalibration", true, screen_exchanges::kInput1Write},
    {"RecalibrationScreen", "recalibration", true, screen_exchanges::kInput2Write},
};

// The longest fixed wait of any screen: the answer budget of the quick exchanges unless the
// operator sets another, so that a panel the screens reach is reached there too.
inline constexpr int kLongestScreenWaitMs = [] {
    int longest = 0;
    for (const ScreenExchange& e : ScreenExchanges)
        longest = std::max(longest, e.exchange.waitMs);
    return longest;
}();

// The fixed wait of the screen that reads the range starting at `first` (the communication
// change's for 4000..4002); 0 when no screen reads it.
constexpr int ScreenReadWaitMs(std::uint16_t first) {
    if (first == screen_exchanges::kCommChange.first) return screen_exchanges::kCommChange.waitMs;
    for (const ScreenExchange& e : ScreenExchanges)
        if (!e.write && e.exchange.first == first) return e.exchange.waitMs;
    return 0;
}

}  // namespace hb27
