#pragma once
// Polling the registers a panel shows: the display lines' setup read once, then the registers
// 7500.. the lines show (and any others asked for) read again and again, each poll as few
// requests as the registers allow. The live window and hb27ctl watch poll through this, so they
// send the same frames.
//
//   RegisterImage polled;                      // kept apart from link.image
//   engine.options.store = &polled;
//   if (!jobs::ReadLineSetup(engine).Ok()) ... // 4006 x16 and 7610 x8 into `polled`
//   auto ranges = jobs::PollRanges(jobs::PolledRegisters(polled, extra));
//   jobs::PollResult r = jobs::PollOnce(engine, ranges);   // r.values[reg], r.failed

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "link/exchange/Engine.h"
#include "link/panel/PanelMap.h"

namespace hb27::jobs {

// The most registers of 32 bits one request reads: a reply of 5 + 4 x 60 bytes.
inline constexpr int kMostPolledPerRequest = 60;
// Registers between two polled ones that are read along rather than asking twice.
inline constexpr int kLongestGapReadAlong = 6;

// Reads the display lines' setup (4006 x16, 7610 x8) where the engine stores; the first result
// that is not Stored, else the last.
EngineResult ReadLineSetup(Engine& engine);

// The registers the four lines show (those whose position names one) and the extra ones from
// 7500..7649, once each, in order.
std::vector<int> PolledRegisters(const RegisterImage& setup, const std::set<int>& extra);

// The requests that read the registers: runs of registers in order, close ones read along.
std::vector<RegisterRange> PollRanges(const std::vector<int>& registers);

struct PollResult {
    std::map<int, float> values;         // by register: the ones read
    std::vector<int> missing;            // the ones no good reply brought
    std::optional<EngineResult> failed;  // the first request that failed
    bool notOpen = false;                // the port was not open: nothing was sent

    bool Ok() const { return !failed; }
};

// Reads each range once where the engine stores, and takes the registers' values from there.
PollResult PollOnce(Engine& engine, const std::vector<RegisterRange>& ranges,
                    const std::vector<int>& registers);

// "7520, 7530-7533": registers of 7500..7649, single or as ranges, by commas or blanks; nullopt
// for anything else. Empty text: no registers.
std::optional<std::set<int>> ParseRegisterList(const QString& text);
// "7520, 7530-7533".
QString RegisterListText(const std::set<int>& registers);

// ---- Samples as text: the live window's export and hb27ctl watch --csv write the same rows.

// A sample's time: ISO 8601 in local time with milliseconds and the offset from UTC
// ("2024-05-01T12:00:01.250+02:00"), which a spreadsheet and SampleTimeOf read back exactly.
QString SampleTimeText(qint64 msSinceEpoch);
// nullopt for a text that is no such time.
std::optional<qint64> SampleTimeOf(const QString& text);

// "time,register,value".
QString CsvHeader();
// "2024-05-01T12:00:01.250+02:00,7500,12.5"; a missing value (NaN) leaves the value empty.
QString CsvRow(qint64 msSinceEpoch, int reg, float value);

struct CsvSample {
    qint64 ms;
    int reg;
    float value;  // NaN: missing
};
// One data row back (not the header); nullopt for anything else.
std::optional<CsvSample> ParseCsvRow(const QString& row);

}  // namespace hb27::jobs
