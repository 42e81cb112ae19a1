/*
 * Turns a finished scrape, or the exporter's own counts, into Prometheus exposition text. Both
 * public functions build metric families, fill them sample by sample and hand them to one
 * serializer. For a probe, the target's three labels go on every sample, and the panel's detail
 * joins only when the whole scrape succeeded. No state is kept here: counters are totals the
 * caller passes in, while CPU time and memory are read from the system at each call.
 */
#include "exporter/Metrics.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <prometheus/metric_family.h>
#include <prometheus/text_serializer.h>

#include "site/Health.h"

namespace hb27::exporter {
namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Labels = std::vector<ClientMetric::Label>;

MetricFamily Family(std::string name, std::string help, MetricType type) {
    return MetricFamily{std::move(name), std::move(help), type, {}};
}

// The family's type must be set before the first sample, as it decides which field holds the
// value. The serializer reads that same field, so a counter's value stored as a gauge would print
// as 0.
void Add(MetricFamily& family, Labels labels, double value) {
    ClientMetric m;
    m.label = std::move(labels);
    if (family.type == MetricType::Counter)
        m.counter.value = value;
    else
        m.gauge.value = value;
    family.metric.push_back(std::move(m));
}

// Takes the base labels by value, so the caller's set stays unchanged and can be extended again
// for the next sample.
Labels With(Labels base, std::string name, std::string value) {
    base.push_back({std::move(name), std::move(value)});
    return base;
}

std::string Serialize(const std::vector<MetricFamily>& families) {
    std::ostringstream out;
    prometheus::TextSerializer().Serialize(out, families);
    return out.str();
}

// The panel's health, its lines and their bands.
void AddPanel(std::vector<MetricFamily>& out, const Labels& who, const ScrapeResult& r) {
    auto flags = Family("hb27_fault_flag", "A fault flag of the panel (1 set).", MetricType::Gauge);
    auto meters = Family("hb27_meter_error", "A meter's communication error flag (1 set).",
                         MetricType::Gauge);
    // Clear flags are written too, as 0, so a series does not vanish when its fault ends. The two
    // tests are independent, and MeterOf gives 0 for a flag that belongs to no meter.
    for (const StatusFlagInfo& f : PanelStatusFlags) {
        if (site::IsFaultFlag(f)) {
            const bool set = std::find(r.health.faults.begin(), r.health.faults.end(),
                                       std::string(f.name)) != r.health.faults.end();
            Add(flags, With(who, "flag", std::string(f.name)), set);
        }
        if (const int meter = site::MeterOf(f)) {
            const bool set = std::find(r.health.meterErrors.begin(), r.health.meterErrors.end(),
                                       meter) != r.health.meterErrors.end();
            Add(meters, With(who, "device", std::to_string(meter)), set);
        }
    }
    auto comm = Family("hb27_comm_error", "The general communication error flag (1 set).",
                       MetricType::Gauge);
    Add(comm, who, r.health.commErrors);
    out.insert(out.end(), {flags, meters, comm});
    // Without an offset the series is left out, since a 0 would read as a clock that is exactly
    // right.
    if (r.health.clockOffset) {
        auto clock =
            Family("hb27_clock_offset_seconds",
                   "The panel's clock minus the exporter's, in whole minutes.", MetricType::Gauge);
        Add(clock, who, static_cast<double>(*r.health.clockOffset));
        out.push_back(clock);
    }
    auto value = Family("hb27_line_value", "The value a display line shows.", MetricType::Gauge);
    auto band = Family("hb27_line_in_alarm_band",
                       "1 when a display line's value is inside its alarm band, 0 outside "
                       "(lines with the alarm on).",
                       MetricType::Gauge);
    for (const LineReading& l : r.lines) {
        const Labels line = With(who, "line", std::to_string(l.line));
        Add(value, With(line, "register", std::to_string(l.reg)), l.value);
        if (l.band != AlarmBand::Off) Add(band, line, l.band == AlarmBand::Inside);
    }
    // A family without samples would still print its help and type lines, so it is dropped.
    if (!value.metric.empty()) out.push_back(value);
    if (!band.metric.empty()) out.push_back(band);
}

// Resident memory in bytes from /proc/self/statm; 0 when unknown.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // The second field of statm counts resident pages: 2500 pages of 4096 bytes give 10240000.
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The microsecond parts are added before dividing, so no carry is needed: 1.7 s user and 0.6 s
    // system give 1 + 1300000 / 1e6 = 2.3.
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

std::string ProbeText(const ScrapeTarget& target, const ScrapeResult& r,
                      const ExchangeCounts& exchanges) {
    const Labels who = {{"site", target.site}, {"bus", target.bus}, {"panel", target.panel}};
    std::vector<MetricFamily> out;
    auto up = Family("hb27_up",
                     "1 when the panel answered the whole scrape; 0 with the reason it did not.",
                     MetricType::Gauge);
    // The reason label exists only on a failed scrape, so up and down are separate series.
    Add(up, r.up ? who : With(who, "reason", r.reason), r.up);
    auto duration =
        Family("hb27_scrape_duration_seconds", "How long the scrape took.", MetricType::Gauge);
    Add(duration, who, r.seconds);
    out.insert(out.end(), {up, duration});
    // A scrape can fail after its health was judged, so partial results are held back here rather
    // than shown as current.
    if (r.up) AddPanel(out, who, r);
    auto counts = Family("hb27_exchanges_total",
                         "Exchanges with the panel since the exporter started, by outcome.",
                         MetricType::Counter);
    // These are the caller's running totals; r.exchanges covers this one scrape and would make the
    // counter fall.
    for (const auto& [outcome, n] : exchanges)
        Add(counts, With(who, "outcome", outcome), n);
    if (!counts.metric.empty()) out.push_back(counts);
    return Serialize(out);
}

std::string ExporterText(const ExporterFigures& f) {
    auto probes = Family("hb27_exporter_probes_total", "Panel scrapes served, by result.",
                         MetricType::Counter);
    for (const auto& [result, n] : f.probes)
        Add(probes, {{"result", result}}, n);
    auto requests = Family("hb27_exporter_http_requests_total",
                           "HTTP requests answered, by status code.", MetricType::Counter);
    for (const auto& [code, n] : f.requests)
        Add(requests, {{"code", code}}, n);
    auto cpu = Family("process_cpu_seconds_total", "User and system CPU time spent in seconds.",
                      MetricType::Counter);
    Add(cpu, {}, CpuSeconds());
    auto memory = Family("process_resident_memory_bytes", "Resident memory size in bytes.",
                         MetricType::Gauge);
    Add(memory, {}, ResidentBytes());
    return Serialize({probes, requests, cpu, memory});
}

}  // namespace hb27::exporter
