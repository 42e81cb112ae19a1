#pragma once
// A value that moves: what a register of the simulated panel (7500 on) shows over time, so that
// the live values have something to follow.
//
//   "ramp:0:100:60"        0 up to 100 in 60 s, then again from 0
//   "sine:50:10:30:0.5"    50 ± 10 with a period of 30 s, plus up to ±0.5 of noise
//   "step:0:100:10"        0 for 5 s, 100 for 5 s, and so on

#include <optional>
#include <string>

namespace hb27::sim {

struct Signal {
    enum class Kind { Ramp, Sine, Step };
    Kind kind = Kind::Ramp;
    double a = 0;        // ramp: from; sine: middle; step: low
    double b = 0;        // ramp: to; sine: amplitude; step: high
    double period = 60;  // seconds, > 0
    double noise = 0;    // sine: the most noise either way

    // The value `seconds` after the signal started.
    double ValueAt(double seconds) const;
};

// "sine:50:10:30:0.5"; nullopt for anything else.
std::optional<Signal> ParseSignal(const std::string& text);
std::string SignalText(const Signal& signal);

// "7500=sine:50:10:30" for the command line and the control FIFO: a 32-bit register and its
// signal; nullopt with `error` set when it does not fit.
struct RegisterSignal {
    int reg;
    Signal signal;
};
std::optional<RegisterSignal> ParseRegisterSignal(const std::string& text, std::string& error);

}  // namespace hb27::sim
