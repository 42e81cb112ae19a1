#pragma once
// A slave meter's values as the panel reads them, and what the same bytes would mean otherwise.
// The panel asks a meter for `registerCount` values from `baseAddress` with function 3 and takes
// ValueWidth(kind) bytes a value, high byte first (a float by its IEEE-754 bit pattern). A meter
// that "reads nonsense" usually sends another kind than its record says, or a 32-bit value with
// its two 16-bit words the other way round; MeterReadings lays the bytes out in every kind, as
// sent and with the words swapped, so the plausible row stands out.
//
//   double v = DecodeMeterValue(bytes, kFloat);            // 4 bytes → 230.5
//   auto bytes = EncodeMeterValue(230.5, kFloat);          // the meter's side (the simulator)
//   for (const MeterReading& r : MeterReadings(data, kFloat)) r.kind, r.swapped, r.values ...

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/modbus/Frames.h"

namespace hb27 {

// The value of one value's ValueWidth(kind) bytes, high byte first: char and int signed, their
// unsigned kinds not, a float by its bit pattern. 0 for a code that names no kind.
double DecodeMeterValue(const std::uint8_t* bytes, int kind);

// The ValueWidth(kind) bytes a meter sends for `value` (rounded to a whole number and held to
// the kind's range for the whole-number kinds); empty for a code that names no kind.
std::vector<std::uint8_t> EncodeMeterValue(double value, int kind);

// The bytes with the two 16-bit words of every 4 bytes exchanged (a tail under 4 bytes stays).
std::vector<std::uint8_t> SwapWords(std::span<const std::uint8_t> data);

// A value a meter can sensibly mean: finite, not a denormal float, and either 0 or of a size
// between 1e-6 and 1e9. Garbage from a wrong kind or swapped words is almost always outside
// (a denormal, 1e-39, 4e9, nan), while real readings (volts, amps, kWh, per cent) are inside.
bool PlausibleMeterValue(double value, int kind);

// One way of reading the data bytes: as `kind`, as sent or with the words swapped.
struct MeterReading {
    int kind = kFloat;
    bool swapped = false;
    bool recordKind = false;  // the kind and order the panel uses (the record's kind, as sent)
    std::vector<double> values;
    std::vector<bool> plausible;  // per value
    bool AllPlausible() const;
};

// Every kind as sent (char .. float), then the 32-bit kinds (long, unsigned long, float) with the
// words swapped; the values each kind makes of the whole of `data` (a tail too short for one
// more value is left out). The row of `recordKind` as sent is marked.
std::vector<MeterReading> MeterReadings(std::span<const std::uint8_t> data, int recordKind);

// A value as text: a whole number for the whole-number kinds, the shortest float text for
// floats ("230.5", "1e-39", "nan").
std::string MeterValueText(double value, int kind);

// The list text of a kind ("6 - float"), as the slave devices screen lists it; "?" for a code
// that names no kind.
std::string MeterKindText(int kind);

}  // namespace hb27
