/*
 * Turns the text of a signal into a Signal, works out its value at a moment and writes it back as
 * text. ParseRegisterSignal splits off the register and hands the rest to ParseSignal, which reads
 * its figures through Number and refuses a period of zero or less, so ValueAt can divide by a
 * parsed one. Nothing is kept between calls: a value follows from the signal's fields and the
 * seconds passed in alone.
 */
#include "sim/Signal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <vector>

#include "sim/Panel.h"

namespace hb27::sim {
namespace {

// Noise that is the same whenever the same tenth of a second is asked for again.
double NoiseAt(double seconds) {
    // The nearest tenth counts: 12.26 s and 12.34 s both become 123 and get the same noise. The
    // unsigned product may wrap, which only helps the mixing.
    std::uint64_t x =
        static_cast<std::uint64_t>(std::llround(seconds * 10)) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<double>(x % 20001) / 10000.0 - 1.0;  // -1 .. 1
}

std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // The text has to be used up: "5s" and "5 " stop short of the end and are refused.
    if (in.fail() || !in.eof() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

double Signal::ValueAt(double seconds) const {
    // Times before the start count as 0. For ramp:0:100:60 at 75 s the remainder is 15, the phase
    // 0.25 and the value 25.
    const double phase = std::fmod(std::max(seconds, 0.0), period) / period;  // 0 .. 1
    switch (kind) {
        case Kind::Ramp:
            return a + (b - a) * phase;
        case Kind::Sine:
            return a + b * std::sin(2 * std::numbers::pi * phase) + noise * NoiseAt(seconds);
        case Kind::Step:
            return phase < 0.5 ? a : b;
    }
    return a;
}

std::optional<Signal> ParseSignal(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    if (parts.size() < 4) return std::nullopt;
    Signal s;
    if (parts[0] == "ramp") {
        s.kind = Signal::Kind::Ramp;
    } else if (parts[0] == "sine") {
        s.kind = Signal::Kind::Sine;
    } else if (parts[0] == "step") {
        s.kind = Signal::Kind::Step;
    } else {
        return std::nullopt;
    }
    // Only a sine has a fifth part, its noise; a ramp or step with one is refused rather than the
    // part being ignored.
    const std::size_t most = s.kind == Signal::Kind::Sine ? 5 : 4;
    if (parts.size() > most) return std::nullopt;
    const auto a = Number(parts[1]), b = Number(parts[2]), period = Number(parts[3]);
    if (!a || !b || !period || *period <= 0) return std::nullopt;
    s.a = *a;
    s.b = *b;
    s.period = *period;
    if (parts.size() == 5) {
        const auto noise = Number(parts[4]);
        if (!noise || *noise < 0) return std::nullopt;
        s.noise = *noise;
    }
    return s;
}

std::string SignalText(const Signal& s) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << (s.kind == Signal::Kind::Ramp   ? "ramp"
            : s.kind == Signal::Kind::Sine ? "sine"
                                           : "step")
        << ':' << s.a << ':' << s.b << ':' << s.period;
    // Noise is written only for the kind that ParseSignal accepts it on, so the text can be read
    // back.
    if (s.kind == Signal::Kind::Sine && s.noise > 0) out << ':' << s.noise;
    return out.str();
}

std::optional<RegisterSignal> ParseRegisterSignal(const std::string& text, std::string& error) {
    const std::size_t eq = text.find('=');
    const std::string regText = text.substr(0, eq);
    char* end = nullptr;
    const long reg = std::strtol(regText.c_str(), &end, 10);
    // Without a '=' regText is the whole text; it is refused here, before eq + 1 is used.
    if (eq == std::string::npos || regText.empty() || *end != '\0' ||
        !Panel::Is32Bit(static_cast<int>(reg))) {
        error = "a signal goes on a 32-bit register 7500..7699: REG=KIND:..., not " + text;
        return std::nullopt;
    }
    const auto signal = ParseSignal(text.substr(eq + 1));
    if (!signal) {
        error =
            "not a signal: " + text.substr(eq + 1) +
            " (ramp:FROM:TO:SECONDS, sine:MIDDLE:AMPLITUDE:SECONDS[:NOISE], step:LOW:HIGH:SECONDS)";
        return std::nullopt;
    }
    return RegisterSignal{static_cast<int>(reg), *signal};
}

}  // namespace hb27::sim
