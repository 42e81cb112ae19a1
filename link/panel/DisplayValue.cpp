#include "link/panel/DisplayValue.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "link/panel/PanelMap.h"

namespace hb27 {

int LineSetup::Register() const {
    return position >= 0 && position < ShownRegisters.count ? ShownRegisters.first + position : -1;
}

int LineSetup::Decimals() const {
    return format >= 0 && format <= 3 ? format : -1;
}

LineSetup LineSetupOf(const RegisterImage& image, int line) {
    const int r = 4006 + kPanelLineRegisters * line;
    LineSetup s;
    // A 16-bit register: a list position of -1 went out as 65535 and comes back as such.
    s.digits = static_cast<int>(image[r] & 0xFFFF);
    s.format = static_cast<int>(image[r + 1] & 0xFFFF);
    s.position = static_cast<int>(image[r + 2] & 0xFFFF);
    s.alarmOn = image[r + 3] != 0;
    s.alarm1 = image.Float(7610 + 2 * line);
    s.alarm2 = image.Float(7611 + 2 * line);
    return s;
}

ShownValue ShowAsPanel(float value, int digits, int format) {
    if (digits <= 0) return {ShownKind::NoDigits, {}};
    if (format < 0 || format > 3) return {ShownKind::BadFormat, {}};
    if (!std::isfinite(value)) return {ShownKind::NoNumber, {}};
    const ShownValue overflow{ShownKind::Overflow,
                              std::string(static_cast<std::size_t>(digits), '-')};
    // The value as it reads in decimal (the shortest text that is the same float: 12.35f reads
    // 12.35, not 12.3500004), rounded in decimal, so that a value reads as it was entered.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific);
    const std::string text(buffer, written.ptr);  // "1.235e+01"
    const std::size_t e = text.find('e');
    std::string figures = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
    int point = std::stoi(text.substr(e + 1)) + 1;  // figures before the point
    if (point <= 0) {
        figures.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(point + format);
    if (figures.size() < keep) figures.append(keep - figures.size(), '0');
    const bool up = figures.size() > keep && figures[keep] >= '5';  // half away from zero
    figures.resize(keep);
    for (std::size_t i = keep; up; --i) {
        if (i == 0) {
            figures.insert(0, "1");
            ++point;
            break;
        }
        if (figures[i - 1] == '9') {
            figures[i - 1] = '0';
            continue;
        }
        ++figures[i - 1];
        break;
    }
    // One figure before the point at least, no leading zeros beyond it.
    while (point > 1 && figures[0] == '0') {
        figures.erase(0, 1);
        --point;
    }
    const bool negative = value < 0 && figures.find_first_not_of('0') != std::string::npos;
    const int needed = static_cast<int>(figures.size()) + (negative ? 1 : 0);
    if (needed > digits) return overflow;
    if (format > 0) figures.insert(static_cast<std::size_t>(point), ".");
    return {ShownKind::Value, (negative ? "-" : "") + figures};
}

AlarmBand BandOf(float value, const LineSetup& line) {
    if (!line.alarmOn) return AlarmBand::Off;
    const float low = std::fmin(line.alarm1, line.alarm2);
    const float high = std::fmax(line.alarm1, line.alarm2);
    if (value < low) return AlarmBand::Below;
    if (value <= high) return AlarmBand::Inside;
    return AlarmBand::Above;
}

std::string RawValueText(float value) {
    if (std::isnan(value)) return "nan";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float FloatOfBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

}  // namespace hb27
