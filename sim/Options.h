#pragma once
// The simulated panel's command line, and the words it shares with the control commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/Panel.h"
#include "sim/PanelLine.h"
#include "sim/Signal.h"

namespace hb27::sim {

// "noreply", "short", "badcrc", "otheraddress", "exception:4", "delay:300@5", "stray:3@all",
// "lostwrite", "noreply@all+6": KIND[:VALUE][@COUNT|@all][+AFTER], the kind, an optional value
// after ':', an optional count after '@' (a number, or "all"; 1 if absent) and an optional
// number of requests after '+' that the panel answers as usual before the fault starts (0 if
// absent). Count and after both count the requests the panel hears (Fault says which), so
// "noreply@all+6" lets exactly six requests to the panel through and then answers none.
std::optional<Fault> ParseFault(const std::string& text);

// "at-once" or "on-confirm" (CommChange says what they do).
std::optional<CommChange> ParseCommChange(const std::string& text);
std::string CommChangeText(CommChange mode);

// "4029=0x8000", "4025=80", "7610=1.5" (a 32-bit register given with a point, an exponent, inf
// or nan takes the float; otherwise the number is the register's bit pattern). Checked against
// the register map; nullopt with `error` set when it does not fit.
struct Preload {
    int reg;
    std::uint32_t value;
};
std::optional<Preload> ParsePreload(const std::string& text, std::string& error);

// "5,6@200": another master's polls of addresses 5 and 6, one every 200 ms (200 unless given).
std::optional<OtherMaster> ParseOtherMaster(const std::string& text);
// "5,6@200", "off" for none.
std::string OtherMasterText(const OtherMaster& master);

// Frame format by text ("8n2") or index ("1"); speed code of a rate in bits per second.
std::optional<std::uint8_t> ParseFrameFormat(const std::string& text);
std::optional<std::uint8_t> SpeedCodeOfBaud(const std::string& text);

struct ProgramOptions {
    LineOptions line;
    std::vector<Fault> faults;
    std::vector<Preload> preloads;
    std::vector<RegisterSignal> moving;  // registers that move, set after the preloads
    std::string loadPath;
    std::string savePath;     // written when the program ends
    std::string controlPath;  // empty: beside the link (<link>.ctl); "none": no control FIFO
    std::vector<std::string> busLinks;  // the measurement bus's drops (MeasurementBus.h)
    bool help = false;
    // Which line settings the command line gave: those win over a loaded register map.
    bool addressGiven = false;
    bool formatGiven = false;
    bool baudGiven = false;
};

// Parses the program's arguments (without argv[0]); throws std::invalid_argument with a message
// for the user on a mistake.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

// Hands each word of a command line to `take`, with the value an option takes on demand
// (--name VALUE or --name=VALUE; none left: std::invalid_argument).
using NextValue = std::function<std::string()>;
void ForEachArgument(
    const std::vector<std::string>& args,
    const std::function<void(const std::string& arg, const NextValue& next)>& take);

// The synopsis and the options, as --help prints them.
std::string Usage();

// The text of a fault as ParseFault reads it ("exception:4@2", "noreply@all", "badcrc@1+3").
std::string FaultText(const Fault& fault);

// The control commands and what they do, as "help" and --help print them.
std::string CommandsHelp();

// Lower-case ASCII.
std::string Lower(std::string text);

// A whole decimal (or 0x hexadecimal) number up to 10^9, nothing else.
std::optional<int> ParseNumber(const std::string& text);

}  // namespace hb27::sim
