/*
 * Turns a meter's data bytes into numbers and numbers into bytes, and lays the same bytes out
 * under different kinds for comparison. MeterReadings calls ReadingOf for a kind and word order;
 * that swaps the words if asked, then steps through the bytes by ValueWidth, decoding and judging
 * one value at a time, so values and plausible match index for index. Nothing is kept between
 * calls.
 */
#include "link/modbus/MeterValues.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "link/panel/DisplayValue.h"
#include "link/panel/PanelMap.h"

namespace hb27 {
namespace {

// Sizes a meter's value can sensibly have (PlausibleMeterValue).
constexpr double kSmallest = 1e-6;
constexpr double kLargest = 1e9;

std::uint32_t BigEndian(const std::uint8_t* bytes, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | bytes[i];
    return v;
}

// The whole-number kinds' ranges.
struct Range {
    double low, high;
};
// Only EncodeMeterValue asks, after it has dealt with floats and unknown codes, so the default
// case stands for unsigned long.
Range RangeOf(int kind) {
    switch (kind) {
        case kChar:
            return {-128, 127};
        case kUnsignedChar:
            return {0, 255};
        case kInt:
            return {-32768, 32767};
        case kUnsignedInt:
            return {0, 65535};
        case kLong:
            return {-2147483648.0, 2147483647.0};
        default:
            return {0, 4294967295.0};
    }
}

bool Wide(int kind) {
    return ValueWidth(kind) == 4;
}

MeterReading ReadingOf(std::span<const std::uint8_t> data, int kind, bool swapped) {
    MeterReading r;
    r.kind = kind;
    r.swapped = swapped;
    const std::vector<std::uint8_t> bytes =
        swapped ? SwapWords(data) : std::vector<std::uint8_t>(data.begin(), data.end());
    const std::size_t width = static_cast<std::size_t>(ValueWidth(kind));
    // A width of 0 would never advance, hence the test. Five bytes read as int give two values and
    // leave the last byte out.
    for (std::size_t at = 0; width > 0 && at + width <= bytes.size(); at += width) {
        const double v = DecodeMeterValue(bytes.data() + at, kind);
        r.values.push_back(v);
        r.plausible.push_back(PlausibleMeterValue(v, kind));
    }
    return r;
}

}  // namespace

double DecodeMeterValue(const std::uint8_t* bytes, int kind) {
    const std::uint32_t v = BigEndian(bytes, ValueWidth(kind));
    switch (kind) {
        case kChar:
            // The cast brings back the sign that BigEndian leaves out: 0xFF becomes -1.
            return static_cast<std::int8_t>(v);
        case kUnsignedChar:
        case kUnsignedInt:
        case kUnsignedLong:
            return v;
        case kInt:
            return static_cast<std::int16_t>(v);
        case kLong:
            return static_cast<std::int32_t>(v);
        case kFloat:
            // 43 66 80 00 gives 230.5; with its words swapped, 80 00 43 66, it is a denormal.
            return FloatOfBits(v);
        default:
            return 0;
    }
}

std::vector<std::uint8_t> EncodeMeterValue(double value, int kind) {
    const int width = ValueWidth(kind);
    if (width == 0) return {};
    std::uint32_t bits = 0;
    if (kind == kFloat) {
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    } else {
        const Range range = RangeOf(kind);
        // clamp would pass NaN on, and converting that to an integer is undefined. Infinities end
        // at a limit of the range.
        const double whole =
            std::isnan(value) ? 0 : std::clamp(std::round(value), range.low, range.high);
        // Converting a negative double straight to unsigned is undefined, so it goes through
        // int64: -2 becomes 0xFFFFFFFE, of which an int sends FF FE.
        bits = whole < 0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(whole))
                         : static_cast<std::uint32_t>(whole);
    }
    std::vector<std::uint8_t> out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i) & 0xFF));
    return out;
}

std::vector<std::uint8_t> SwapWords(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    for (std::size_t at = 0; at + 4 <= out.size(); at += 4) {
        std::swap(out[at], out[at + 2]);
        std::swap(out[at + 1], out[at + 3]);
    }
    return out;
}

bool PlausibleMeterValue(double value, int kind) {
    if (!std::isfinite(value)) return false;
    if (kind == kFloat && std::fpclassify(static_cast<float>(value)) == FP_SUBNORMAL) return false;
    const double size = std::fabs(value);
    return size == 0 || (size >= kSmallest && size <= kLargest);
}

bool MeterReading::AllPlausible() const {
    // all_of is true of an empty list, so a reading without values needs its own test.
    return !values.empty() &&
           std::all_of(plausible.begin(), plausible.end(), [](bool p) { return p; });
}

std::vector<MeterReading> MeterReadings(std::span<const std::uint8_t> data, int recordKind) {
    std::vector<MeterReading> out;
    for (int kind = kChar; kind <= kFloat; ++kind)
        out.push_back(ReadingOf(data, kind, false));
    for (int kind = kChar; kind <= kFloat; ++kind)
        if (Wide(kind)) out.push_back(ReadingOf(data, kind, true));
    // Marks at most one of the ten rows, and none when recordKind names no kind.
    for (MeterReading& r : out)
        r.recordKind = r.kind == recordKind && !r.swapped;
    return out;
}

std::string MeterValueText(double value, int kind) {
    // Narrowed back to float so that the shortest text is the float's: 230.1, not the longer
    // digits of its double.
    if (kind == kFloat) return RawValueText(static_cast<float>(value));
    if (!std::isfinite(value)) return "nan";
    return std::to_string(static_cast<long long>(value));
}

std::string MeterKindText(int kind) {
    for (const CodeChoice& c : CodesOf(CodeList::ValueType))
        if (static_cast<int>(c.code) == kind)
            return std::to_string(kind) + " - " + std::string(c.text);
    return "?";
}

}  // namespace hb27
