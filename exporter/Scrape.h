#pragma once
// One scrape of one panel, as the exporter makes it: the port opened, the panel's status, clock,
// display lines and the values they show read within a deadline, the port let go again (a
// network port's connection closed, a device's lock released) so that a technician can take
// the bus between scrapes. The caller sees to it that one bus carries one scrape at a time.
//
//   ScrapeResult r = ScrapePanel(target, std::chrono::steady_clock::now() + 9s);
//   r.up, r.reason ("busy", "no_answer", ...), r.health, r.lines, r.exchanges

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange/Engine.h"
#include "link/panel/DisplayValue.h"
#include "site/Health.h"

namespace hb27::exporter {

// A panel to scrape: where it is, and the names its series carry.
struct ScrapeTarget {
    std::string site, bus, panel;  // labels
    std::string port;              // a device path or a network port's name
    std::uint8_t formatIndex = 1;
    std::uint8_t baudIndex = 2;
    int address = 1;
};

// A display line as the panel shows it.
struct LineReading {
    int line;  // 1..4
    int reg;   // the register it shows, 7500..7649
    float value;
    AlarmBand band;
};

struct ScrapeResult {
    bool up = false;
    // Why not up: "busy" (another program holds the bus), "port" (it would not open),
    // "no_answer", "refused" (a Modbus exception), "bad_reply", "timeout" (the deadline came
    // first), "queued" (other scrapes of the bus took the time).
    std::string reason;
    std::string detail;  // the port's trouble in words, for the exporter's log
    double seconds = 0;  // the scrape's duration
    site::PanelHealth health;
    std::vector<LineReading> lines;
    // Exchanges by outcome ("ok", "no_answer", "exception", "bad_crc", "wrong_address",
    // "short", "not_open").
    std::map<std::string, int> exchanges;
};

// The outcome's name as the exchanges' counter labels it.
std::string OutcomeName(EngineStatus status);

// Scrapes the panel; never runs past `deadline` by more than one exchange's own time-out,
// which is cut to what is left.
ScrapeResult ScrapePanel(const ScrapeTarget& target,
                         std::chrono::steady_clock::time_point deadline);

}  // namespace hb27::exporter
