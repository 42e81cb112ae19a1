/*
 * Turns the simulator's command line and the small languages inside it (faults, preloads, another
 * master, line settings) into option structures, and some of them back into text. ForEachArgument
 * walks the arguments and hands each to a callback, which asks for a value only when the option
 * needs one. ParseProgramOptions handles options itself or through the two Take functions, and
 * reads plain arguments as REG=VALUE. The parsers of single values report bad text with nullopt,
 * which the command line turns into std::invalid_argument with a message for the user. Whole
 * numbers go through one strict helper that refuses trailing text.
 */
#include "sim/Options.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <stdexcept>

#include "link/panel/LinkSettings.h"
#include "sim/Meter.h"

namespace hb27::sim {

// tolower needs a value that fits unsigned char; a negative char would be undefined behaviour,
// hence the lambda's parameter type.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

namespace {

// A whole decimal (or 0x hexadecimal) unsigned number, nothing else.
std::optional<std::uint64_t> Unsigned(const std::string& text) {
    int base = 10;
    std::size_t at = 0;
    // from_chars doesn't accept a 0x prefix, so it is skipped by hand: "0x1F" is read from index 2
    // in base 16 and gives 31. A bare "0x" stays decimal, stops at the x and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + at, end, value, base);
    // Refuses an empty text, spaces, trailing characters and a value too large for 64 bits.
    // from_chars reads no sign for an unsigned type, so "-1" fails too.
    if (ec != std::errc() || ptr != end || at == text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The limit keeps the value within an int, so callers get a number from 0 to 1000000000 and need
// test only their own range. Hexadecimal works too: "0x10" gives 16.
std::optional<int> ParseNumber(const std::string& text) {
    const auto v = Unsigned(text);
    if (!v || *v > 1000000000u) return std::nullopt;
    return static_cast<int>(*v);
}

namespace {

std::optional<float> FloatText(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// ParseFault reads names from this table and FaultText writes them from it. A default of 0 also
// means that the kind takes no value, so a new kind with a value needs a default other than 0.
// Names have to be lower case without '-' or '_', because ParseFault brings its input to that form
// before comparing.
const struct {
    const char* name;
    Fault::Kind kind;
    int defaultValue;
} kFaultKinds[] = {
    {"noreply", Fault::Kind::NoReply, 0},     {"short", Fault::Kind::ShortByOne, 0},
    {"badcrc", Fault::Kind::BadCrc, 0},       {"otheraddress", Fault::Kind::OtherAddress, 0},
    {"exception", Fault::Kind::Exception, 4}, {"delay", Fault::Kind::Delay, 500},
    {"stray", Fault::Kind::StrayBytes, 3},    {"lostwrite", Fault::Kind::LostWrite, 0},
    {"pause", Fault::Kind::Pause, 100},       {"echo", Fault::Kind::Echo, 0},
    {"inverted", Fault::Kind::Inverted, 0},   {"jitter", Fault::Kind::Jitter, 100},
    {"damage", Fault::Kind::Damage, 30},
};

const struct {
    const char* name;
    CommChange mode;
} kCommChanges[] = {{"at-once", CommChange::AtOnce}, {"on-confirm", CommChange::OnConfirm}};

const char* kCommands =
    "commands:\n"
    "  fault KIND[:VALUE][@COUNT|@all][+AFTER]\n"
    "                                   noreply short badcrc otheraddress exception:CODE\n"
    "                                   delay:MS stray:N lostwrite pause:MS echo inverted\n"
    "                                   jitter:MS damage:PERCENT (see faults above)\n"
    "  clear                            drop every fault still waiting\n"
    "  set REG=VALUE ...                set registers (32-bit: a number is a float, 0x.. a "
    "pattern)\n"
    "  get REG [COUNT]                  show registers\n"
    "  signal REG=SIGNAL | REG off      make a 32-bit register move (see --signal), or stop it\n"
    "  delay MS                         the panel's answer delay\n"
    "  other-master ADDRESSES[@MS] | other-master off\n"
    "                                   another master's polls on the line (see --other-master)\n"
    "  comm-change at-once|on-confirm   how it takes new line settings (see --comm-change)\n"
    "  log FILE|-|off                   bus log to a file, standard error, or none\n"
    "  save FILE | load FILE            the register map as JSON\n"
    "  status                           line settings, comm change, delay, faults, exchanges\n"
    "  quit                             end the simulator\n";

}  // namespace

// Writes a fault in the form ParseFault reads: a delay of 300 for three requests after six good
// ones gives "delay:300@3+6". The count is written even when it is 1, the start only when it is
// above 0.
std::string FaultText(const Fault& f) {
    std::string name = "?";
    for (const auto& k : kFaultKinds) {
        if (k.kind == f.kind) name = k.name;
    }
    // These are the kinds whose default in kFaultKinds isn't 0; ParseFault refuses a value on the
    // others, so the two lists must agree.
    if (f.kind == Fault::Kind::Exception || f.kind == Fault::Kind::Delay ||
        f.kind == Fault::Kind::StrayBytes || f.kind == Fault::Kind::Pause ||
        f.kind == Fault::Kind::Jitter || f.kind == Fault::Kind::Damage) {
        name += ":" + std::to_string(f.value);
    }
    name += "@" + (f.count < 0 ? std::string("all") : std::to_string(f.count));
    return f.after > 0 ? name + "+" + std::to_string(f.after) : name;
}

std::optional<CommChange> ParseCommChange(const std::string& text) {
    const std::string lower = Lower(text);
    for (const auto& m : kCommChanges) {
        if (lower == m.name) return m.mode;
    }
    return std::nullopt;
}

std::string CommChangeText(CommChange mode) {
    for (const auto& m : kCommChanges) {
        if (m.mode == mode) return m.name;
    }
    return "?";
}

std::string CommandsHelp() {
    return kCommands;
}

// Cuts the text from its end: "delay:300@3+6" gives 6 and leaves "delay:300@3", then 3, then 300,
// and "delay" is looked up. Each step shortens the string, so the parts have to come in this
// order; "delay+6@3" fails because "6@3" is no number.
std::optional<Fault> ParseFault(const std::string& text) {
    std::string kind = Lower(text);
    Fault fault{Fault::Kind::NoReply, 1, 0, 0};
    if (const auto plus = kind.find('+'); plus != std::string::npos) {
        const auto n = ParseNumber(kind.substr(plus + 1));
        if (!n) return std::nullopt;
        fault.after = *n;
        kind.resize(plus);
    }
    if (const auto at = kind.find('@'); at != std::string::npos) {
        const std::string count = kind.substr(at + 1);
        kind.resize(at);
        if (count == "all") {
            fault.count = -1;
        } else {
            const auto n = ParseNumber(count);
            if (!n || *n < 1) return std::nullopt;
            fault.count = *n;
        }
    }
    std::string value;
    if (const auto colon = kind.find(':'); colon != std::string::npos) {
        value = kind.substr(colon + 1);
        kind.resize(colon);
    }
    // "no-reply", "bad_crc" are the same kinds; "noreply:all" the same as "noreply@all".
    if (value == "all" && fault.count == 1) {
        // Only when no other count was given: "noreply:all@3" keeps "all" as its value, which
        // fails below as a number.
        fault.count = -1;
        value.clear();
    }
    std::erase_if(kind, [](char c) { return c == '-' || c == '_'; });
    for (const auto& k : kFaultKinds) {
        if (kind != k.name) continue;
        fault.kind = k.kind;
        // The default stands when the text has no value: "delay" means 500, "delay:300" means 300.
        fault.value = k.defaultValue;
        if (!value.empty()) {
            const auto v = ParseNumber(value);
            if (!v || k.defaultValue == 0) return std::nullopt;  // this kind takes no value
            // Ranges differ by kind. An exception code is one byte and not 0; damage is a
            // percentage, so 101 is refused. The millisecond kinds may be 0 and go up to a minute.
            if (k.kind == Fault::Kind::Exception && (*v < 1 || *v > 255)) return std::nullopt;
            if (k.kind == Fault::Kind::StrayBytes && *v > 256) return std::nullopt;
            if ((k.kind == Fault::Kind::Delay || k.kind == Fault::Kind::Pause ||
                 k.kind == Fault::Kind::Jitter) &&
                *v > 60000)
                return std::nullopt;
            if (k.kind == Fault::Kind::Damage && (*v < 1 || *v > 100)) return std::nullopt;
            fault.value = *v;
        }
        return fault;
    }
    return std::nullopt;
}

// On failure `error` holds the message for the user; on success it is left alone. The register's
// width decides how the value is read.
std::optional<Preload> ParsePreload(const std::string& text, std::string& error) {
    const auto eq = text.find('=');
    const auto reg = eq == std::string::npos ? std::nullopt : ParseNumber(text.substr(0, eq));
    // Also catches a text without '=', before eq + 1 is used: npos + 1 would wrap to 0 and take
    // the whole text as the value.
    if (!reg) {
        error = "not REG=VALUE: " + text;
        return std::nullopt;
    }
    const std::string value = text.substr(eq + 1);
    if (!Panel::Is16Bit(*reg) && !Panel::Is32Bit(*reg)) {
        error = "the panel has no register " + std::to_string(*reg);
        return std::nullopt;
    }
    const std::string lower = Lower(value);
    // The 32-bit registers hold floats: a number is taken as one (80 is 80.0); 0x.. gives the bit
    // pattern itself.
    const bool hex = lower.rfind("0x", 0) == 0;
    // Only a 32-bit register without 0x goes this way. The texts "80" and "0x42A00000" end up as
    // the same stored bits.
    if (Panel::Is32Bit(*reg) && !hex) {
        const auto f = FloatText(value);
        if (!f) {
            error = "not a number: " + value;
            return std::nullopt;
        }
        return Preload{*reg, std::bit_cast<std::uint32_t>(*f)};
    }
    // Reached by 16-bit registers in decimal or hexadecimal and by 32-bit ones in hexadecimal.
    // Unsigned reads 64 bits, so a value just past the limit is seen and refused, not cut short:
    // 65536 fails for a 16-bit register.
    const auto v = Unsigned(value);
    const std::uint64_t max = Panel::Is32Bit(*reg) ? 0xFFFFFFFFu : 0xFFFFu;
    if (!v || *v > max) {
        error = "register " + std::to_string(*reg) + " takes 0.." + std::to_string(max) + ", not " +
                value;
        return std::nullopt;
    }
    return Preload{*reg, static_cast<std::uint32_t>(*v)};
}

// "5,6@200" gives the addresses 5 and 6 and 200 ms. The interval is cut off first, so the loop
// sees only the list; without it OtherMaster keeps its own default. Order and repeats in the list
// are kept.
std::optional<OtherMaster> ParseOtherMaster(const std::string& text) {
    std::string list = text;
    OtherMaster master;
    if (const auto at = list.find('@'); at != std::string::npos) {
        const auto ms = ParseNumber(list.substr(at + 1));
        if (!ms || *ms < 10 || *ms > 60000) return std::nullopt;
        master.interval = std::chrono::milliseconds(*ms);
        list.resize(at);
    }
    std::size_t from = 0;
    // The <= lets the loop run once more when from equals the size, after a trailing comma or for
    // an empty list. The piece is then empty and ParseNumber refuses it, so "5," isn't taken for
    // "5".
    while (from <= list.size()) {
        const auto comma = list.find(',', from);
        const std::string one =
            list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto a = ParseNumber(one);
        if (!a || *a < 1 || *a > 247) return std::nullopt;
        master.addresses.push_back(static_cast<std::uint8_t>(*a));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return master;
}

// An empty list means there is no other master. Otherwise ParseOtherMaster can read the text back,
// for example "5,6@200".
std::string OtherMasterText(const OtherMaster& master) {
    if (master.addresses.empty()) return "off";
    std::string text;
    for (const std::uint8_t a : master.addresses)
        text += (text.empty() ? "" : ",") + std::to_string(a);
    return text + "@" + std::to_string(master.interval.count());
}

// The index in FrameFormats is the format code itself, so the table's order matters. "8N2" and "1"
// both give 1.
std::optional<std::uint8_t> ParseFrameFormat(const std::string& text) {
    const std::string lower = Lower(text);
    for (std::size_t i = 0; i < FrameFormats.size(); ++i) {
        if (lower == FrameFormats[i].text || lower == std::to_string(i)) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

// Compares the full 64-bit number, so a huge value can't wrap into a real speed. A code whose
// speed is 0 is passed over, or "0" would match it. When the text is no number the loop never
// starts.
std::optional<std::uint8_t> SpeedCodeOfBaud(const std::string& text) {
    const auto baud = Unsigned(text);
    for (int code = 0; baud && code < 10; ++code) {
        if (BaudOfSpeedCode(code) != 0 && BaudOfSpeedCode(code) == *baud) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

namespace {

// Never returns, which is why the callers may use an optional straight after testing it.
void Fail(const std::string& message) {
    throw std::invalid_argument(message);
}

// The options of the panel's line: its address, format, speed and answer delay. False when
// `arg` is none of them.
bool TakeLineOption(const std::string& arg, const NextValue& next, ProgramOptions& o) {
    if (arg == "--address") {
        const std::string v = next();
        const auto n = ParseNumber(v);
        if (!n || *n < 1 || *n > 247) Fail("--address takes 1..247, not " + v);
        o.line.comm.address = static_cast<std::uint8_t>(*n);
        // Tells an address the user typed from the same value left as the default; format and
        // speed have flags of their own.
        o.addressGiven = true;
        return true;
    }
    if (arg == "--format") {
        const std::string v = next();
        const auto f = ParseFrameFormat(v);
        if (!f) Fail("--format takes 8n1, 8n2, 8e1 or 8o1, not " + v);
        o.line.comm.frameFormat = *f;
        o.formatGiven = true;
        return true;
    }
    if (arg == "--baud") {
        const std::string v = next();
        const auto code = SpeedCodeOfBaud(v);
        if (!code)
            Fail("--baud takes 2400, 4800, 9600, 14400, 19200, 38400, 57600 or 115200, not " + v);
        o.line.comm.speedCode = *code;
        o.baudGiven = true;
        return true;
    }
    if (arg == "--delay") {
        const std::string v = next();
        const auto n = ParseNumber(v);
        if (!n || *n > 60000) Fail("--delay takes milliseconds 0..60000, not " + v);
        o.line.answerDelay = std::chrono::milliseconds(*n);
        return true;
    }
    return false;
}

// The options of how it behaves: faults, another master, moving registers, the comm change.
bool TakeBehaviourOption(const std::string& arg, const NextValue& next, ProgramOptions& o) {
    if (arg == "--fault") {
        const std::string v = next();
        const auto f = ParseFault(v);
        if (!f) Fail("not a fault: " + v + " (see --help)");
        o.faults.push_back(*f);
        return true;
    }
    if (arg == "--other-master") {
        const std::string v = next();
        const auto master = ParseOtherMaster(v);
        if (!master) Fail("--other-master takes ADDRESSES[@MS], e.g. 5,6@200, not " + v);
        o.line.otherMaster = *master;
        return true;
    }
    if (arg == "--signal") {
        const std::string v = next();
        std::string error;
        const auto signal = ParseRegisterSignal(v, error);
        if (!signal) Fail(error);
        o.moving.push_back(*signal);
        return true;
    }
    if (arg == "--comm-change") {
        const std::string v = next();
        const auto mode = ParseCommChange(v);
        if (!mode) Fail("--comm-change takes at-once or on-confirm, not " + v);
        o.line.commChange = *mode;
        return true;
    }
    return false;
}

}  // namespace

// Calls take once for each option or plain argument, not for the values that next consumes. A
// callback for an option without a value leaves next alone.
void ForEachArgument(
    const std::vector<std::string>& args,
    const std::function<void(const std::string& arg, const NextValue& next)>& take) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' only, so "--signal=7500=sine:50:10:30" gives --signal and
        // "7500=sine:50:10:30". Arguments without "--" stay whole, which keeps "4029=0x8000"
        // together for ParsePreload.
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasValue = true;
            }
        }
        // Shares i with the loop: taking a value from the following argument moves the loop past
        // it. Call it once per option, since a second call could take one argument more. The value
        // isn't looked at, so "--log -" works.
        const NextValue next = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        take(arg, next);
    }
}

// Both Take functions run inside a condition, so a true result means that the option and its value
// are already stored and the branch has nothing left to do. The test for unknown options must come
// after them.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    auto fail = [](const std::string& message) { throw std::invalid_argument(message); };
    ForEachArgument(args, [&](const std::string& arg, const NextValue& next) {
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--link") {
            o.line.linkPath = next();
        } else if (arg == "--device") {
            o.line.devicePath = next();
        } else if (TakeLineOption(arg, next, o) || TakeBehaviourOption(arg, next, o)) {
        } else if (arg == "--log") {
            o.line.logPath = next();
        } else if (arg == "--load") {
            o.loadPath = next();
        } else if (arg == "--save") {
            o.savePath = next();
        } else if (arg == "--control") {
            o.controlPath = next();
        } else if (arg == "--bus-link") {
            o.busLinks.push_back(next());
        } else if (arg.rfind("-", 0) == 0) {
            fail("unknown option " + arg + " (see --help)");
        } else {
            std::string error;
            const auto p = ParsePreload(arg, error);
            if (!p) fail(error);
            o.preloads.push_back(*p);
        }
    });
    // Equal when both are empty or both are set, so one of the two must be given, never both. Help
    // lifts the rule.
    if (!o.help && o.line.linkPath.empty() == o.line.devicePath.empty()) {
        fail("give either --link PATH (a pty) or --device DEVICE (a serial port)");
    }
    // A link "/tmp/hb27/COM1" gives the control path "/tmp/hb27/COM1.ctl". A path from --control
    // stays as typed, even "none", and with --device alone it stays empty.
    if (o.controlPath.empty() && !o.line.linkPath.empty()) o.controlPath = o.line.linkPath + ".ctl";
    return o;
}

// The commands and the meter mode come from their own functions, and RunMeter prints this whole
// text for its own --help. The ranges and defaults written here are copies: a change in the
// parsers or option structures has to be made here as well.
std::string Usage() {
    return std::string(
               "Usage: hb27-panel-sim (--link PATH | --device DEVICE) [options] [REG=VALUE ...]\n"
               "A simulated display panel: a Modbus RTU slave on a pty or a serial port.\n"
               "\n"
               "Options:\n"
               "  --link PATH        create a pty and a symbolic link to it at PATH\n"
               "                     (then: HB27_COM1=PATH hb27)\n"
               "  --device DEVICE    answer on a real serial port, e.g. /dev/ttyUSB0\n"
               "  --address N        the panel's address, 1..247 (1)\n"
               "  --format F         8n1, 8n2, 8e1 or 8o1 (8n2)\n"
               "  --baud RATE        2400 .. 115200 (9600)\n"
               "  --delay MS         answer delay after a request (3)\n"
               "  --comm-change MODE\n"
               "                     what a write of new settings to 4000..4002 does: at-once\n"
               "                     (the default) takes the new address, format and speed as\n"
               "                     soon as it is answered; on-confirm takes the new format\n"
               "                     and speed at once but the new address only when the same\n"
               "                     three values come again, at the new line, to the old\n"
               "                     address (a second write to the new address goes unanswered)\n"
               "  --fault FAULT      a fault from the start; may be repeated (see faults below)\n"
               "  --other-master ADDRESSES[@MS]\n"
               "                     another master on the line: a read of 0 x2 to each address\n"
               "                     in turn, one every MS (200) ms, e.g. --other-master 5,6@200\n"
               "  --signal REG=SIGNAL\n"
               "                     a 32-bit register that moves (may be repeated):\n"
               "                     ramp:FROM:TO:SECONDS rises and starts again,\n"
               "                     sine:MIDDLE:AMPLITUDE:SECONDS[:NOISE] swings with noise,\n"
               "                     step:LOW:HIGH:SECONDS changes every half period;\n"
               "                     e.g. --signal 7500=sine:50:10:30:0.5\n"
               "  --log FILE         bus log to FILE, '-' for standard error\n"
               "  --load FILE        register map from a JSON file (before the options above)\n"
               "  --save FILE        register map to a JSON file when the simulator ends\n"
               "  --control PATH     control FIFO (with --link: the link path plus .ctl unless\n"
               "                     'none'; with --device: only when given)\n"
               "  --bus-link PATH    the panel's measurement bus: a pty drop with a symbolic\n"
               "                     link at PATH, on which it polls its slave records (may be\n"
               "                     repeated: the drops are one bus); meters join a drop with\n"
               "                     --meter --device PATH (see meter mode below)\n"
               "  REG=VALUE          preload a register: 4029=0x8000, 7610=1.5\n"
               "  -h, --help         this text\n"
               "  --version          the version\n"
               "\n"
               "Faults: KIND[:VALUE][@COUNT|@all][+AFTER], e.g. noreply@3, delay:300, "
               "noreply@all+6.\n"
               "The panel answers AFTER requests as usual (0 unless given), then the fault spoils\n"
               "COUNT of them (1 unless given; all: every one from then on). Both count the\n"
               "requests the panel hears: a good CRC, its own address (or 0 for all) and its "
               "line's\n"
               "speed and format; others pass it by and count for nothing. noreply@all+6 answers\n"
               "six requests, then none.\n"
               "The line's own faults: echo (the request comes back before the reply, as from a\n"
               "2-wire adapter that keeps its echo), inverted (every bit of the reply inverted,\n"
               "as with A and B swapped), jitter:MS (up to MS later still, a different time each\n"
               "reply; with delay:MS, a slow panel), damage:PERCENT (that share of the replies\n"
               "with a damaged CRC, as on a noisy line), e.g. --fault delay:1200@all\n"
               "--fault jitter:300@all, or --fault damage:30@all.\n"
               "\n"
               "While it runs, write commands to the control FIFO, e.g.\n"
               "  echo 'fault noreply@3' > /tmp/hb27/COM1.ctl\n") +
           CommandsHelp() + MeterUsage();
}

}  // namespace hb27::sim
