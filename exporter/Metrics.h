#pragma once
// The exporter's answers in Prometheus's text exposition format (written by prometheus-cpp's
// serializer): a panel's series after a scrape, and the exporter's own.
//
// Per panel (labels site, bus, panel from the site file; an ad-hoc target is bus = its port,
// panel = its address):
//   hb27_up                          1 when every register was read; 0 with a reason label
//   hb27_scrape_duration_seconds     the scrape's own time
//   hb27_fault_flag{flag}            each fault flag of the panel's table, 0 or 1
//   hb27_meter_error{device}         each meter's (1..10) communication error flag
//   hb27_comm_error                  the general communication error flag
//   hb27_clock_offset_seconds        the panel's clock minus the exporter's, in whole minutes
//   hb27_line_value{line,register}   what each display line shows
//   hb27_line_in_alarm_band{line}    1 inside its alarm band, 0 outside (lines with the alarm on)
//   hb27_exchanges_total{outcome}    exchanges with this panel since the exporter started

#include <map>
#include <string>

#include "exporter/Scrape.h"

namespace hb27::exporter {

using ExchangeCounts = std::map<std::string, double>;  // by outcome

// The text a /probe answers with.
std::string ProbeText(const ScrapeTarget& target, const ScrapeResult& result,
                      const ExchangeCounts& exchanges);

// The exporter's own figures for /metrics.
struct ExporterFigures {
    std::map<std::string, double> probes;    // by result: "up", "down"
    std::map<std::string, double> requests;  // by HTTP status code
};
std::string ExporterText(const ExporterFigures& figures);

}  // namespace hb27::exporter
