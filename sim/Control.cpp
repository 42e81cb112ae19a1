#include "Control.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BusLog.h"
#include "LinkSettings.h"

namespace hb27::sim {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A whole decimal (or 0x hexadecimal) unsigned number, nothing else.
std::optional<std::uint64_t> Unsigned(const std::string& text) {
    int base = 10;
    std::size_t at = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + at, end, value, base);
    if (ec != std::errc() || ptr != end || at == text.size()) return std::nullopt;
    return value;
}

std::optional<int> Int(const std::string& text) {
    const auto v = Unsigned(text);
    if (!v || *v > 1000000000u) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<float> FloatText(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

const struct {
    const char* name;
    Fault::Kind kind;
    int defaultValue;
} kFaultKinds[] = {
    {"noreply", Fault::Kind::NoReply, 0},     {"short", Fault::Kind::ShortByOne, 0},
    {"badcrc", Fault::Kind::BadCrc, 0},       {"otheraddress", Fault::Kind::OtherAddress, 0},
    {"exception", Fault::Kind::Exception, 4}, {"delay", Fault::Kind::Delay, 500},
    {"stray", Fault::Kind::StrayBytes, 3},
};

std::string FaultText(const Fault& f) {
    std::string name = "?";
    for (const auto& k : kFaultKinds) {
        if (k.kind == f.kind) name = k.name;
    }
    if (f.kind == Fault::Kind::Exception || f.kind == Fault::Kind::Delay ||
        f.kind == Fault::Kind::StrayBytes) {
        name += ":" + std::to_string(f.value);
    }
    return name + "@" + (f.count < 0 ? std::string("all") : std::to_string(f.count));
}

std::string ValueText(int reg, std::uint32_t v) {
    std::string text = std::to_string(reg) + "=" + std::to_string(v);
    if (Panel::Is32Bit(reg)) {
        char extra[48];
        std::snprintf(extra, sizeof extra, " (0x%08X, %g)", v,
                      static_cast<double>(std::bit_cast<float>(v)));
        text += extra;
    }
    return text + "\n";
}

const char* kCommands =
    "commands:\n"
    "  fault KIND[:VALUE][@COUNT|@all]  noreply short badcrc otheraddress exception:CODE\n"
    "                                   delay:MS stray:N (count 1 unless given)\n"
    "  clear                            drop every fault still waiting\n"
    "  set REG=VALUE ...                set registers (32-bit: a number is a float, 0x.. a pattern)\n"
    "  get REG [COUNT]                  show registers\n"
    "  delay MS                         the panel's answer delay\n"
    "  log FILE|-|off                   bus log to a file, standard error, or none\n"
    "  save FILE | load FILE            the register map as JSON\n"
    "  status                           line settings, delay, faults, exchanges so far\n"
    "  quit                             end the simulator\n";

}  // namespace

std::optional<Fault> ParseFault(const std::string& text) {
    std::string kind = Lower(text);
    Fault fault{Fault::Kind::NoReply, 1, 0};
    if (const auto at = kind.find('@'); at != std::string::npos) {
        const std::string count = kind.substr(at + 1);
        kind.resize(at);
        if (count == "all") {
            fault.count = -1;
        } else {
            const auto n = Int(count);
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
        fault.count = -1;
        value.clear();
    }
    std::erase_if(kind, [](char c) { return c == '-' || c == '_'; });
    for (const auto& k : kFaultKinds) {
        if (kind != k.name) continue;
        fault.kind = k.kind;
        fault.value = k.defaultValue;
        if (!value.empty()) {
            const auto v = Int(value);
            if (!v || k.defaultValue == 0) return std::nullopt;  // this kind takes no value
            if (k.kind == Fault::Kind::Exception && (*v < 1 || *v > 255)) return std::nullopt;
            if (k.kind == Fault::Kind::StrayBytes && *v > 256) return std::nullopt;
            if (k.kind == Fault::Kind::Delay && *v > 60000) return std::nullopt;
            fault.value = *v;
        }
        return fault;
    }
    return std::nullopt;
}

std::optional<Preload> ParsePreload(const std::string& text, std::string& error) {
    const auto eq = text.find('=');
    const auto reg = eq == std::string::npos ? std::nullopt : Int(text.substr(0, eq));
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
    if (Panel::Is32Bit(*reg) && !hex) {
        const auto f = FloatText(value);
        if (!f) {
            error = "not a number: " + value;
            return std::nullopt;
        }
        return Preload{*reg, std::bit_cast<std::uint32_t>(*f)};
    }
    const auto v = Unsigned(value);
    const std::uint64_t max = Panel::Is32Bit(*reg) ? 0xFFFFFFFFu : 0xFFFFu;
    if (!v || *v > max) {
        error = "register " + std::to_string(*reg) + " takes 0.." + std::to_string(max) + ", not " +
                value;
        return std::nullopt;
    }
    return Preload{*reg, static_cast<std::uint32_t>(*v)};
}

std::optional<std::uint8_t> ParseFrameFormat(const std::string& text) {
    const std::string lower = Lower(text);
    for (std::size_t i = 0; i < FrameFormats.size(); ++i) {
        if (lower == FrameFormats[i].text || lower == std::to_string(i)) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> SpeedCodeOfBaud(const std::string& text) {
    const auto baud = Unsigned(text);
    for (int code = 0; baud && code < 10; ++code) {
        if (BaudOfSpeedCode(code) != 0 && BaudOfSpeedCode(code) == *baud) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    auto fail = [](const std::string& message) { throw std::invalid_argument(message); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasValue = true;
            }
        }
        auto next = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= args.size()) fail(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--link") {
            o.line.linkPath = next();
        } else if (arg == "--device") {
            o.line.devicePath = next();
        } else if (arg == "--address") {
            const std::string v = next();
            const auto n = Int(v);
            if (!n || *n < 1 || *n > 247) fail("--address takes 1..247, not " + v);
            o.line.comm.address = static_cast<std::uint8_t>(*n);
        } else if (arg == "--format") {
            const std::string v = next();
            const auto f = ParseFrameFormat(v);
            if (!f) fail("--format takes 8n1, 8n2, 8e1 or 8o1, not " + v);
            o.line.comm.frameFormat = *f;
        } else if (arg == "--baud") {
            const std::string v = next();
            const auto code = SpeedCodeOfBaud(v);
            if (!code)
                fail("--baud takes 2400, 4800, 9600, 14400, 19200, 38400, 57600 or 115200, not " +
                     v);
            o.line.comm.speedCode = *code;
        } else if (arg == "--delay") {
            const std::string v = next();
            const auto n = Int(v);
            if (!n || *n > 60000) fail("--delay takes milliseconds 0..60000, not " + v);
            o.line.answerDelay = std::chrono::milliseconds(*n);
        } else if (arg == "--fault") {
            const std::string v = next();
            const auto f = ParseFault(v);
            if (!f) fail("not a fault: " + v + " (see --help)");
            o.faults.push_back(*f);
        } else if (arg == "--log") {
            o.line.logPath = next();
        } else if (arg == "--load") {
            o.loadPath = next();
        } else if (arg == "--save") {
            o.savePath = next();
        } else if (arg == "--control") {
            o.controlPath = next();
        } else if (arg.rfind("-", 0) == 0) {
            fail("unknown option " + arg + " (see --help)");
        } else {
            std::string error;
            const auto p = ParsePreload(arg, error);
            if (!p) fail(error);
            o.preloads.push_back(*p);
        }
    }
    if (!o.help && o.line.linkPath.empty() == o.line.devicePath.empty()) {
        fail("give either --link PATH (a pty) or --device DEVICE (a serial port)");
    }
    if (o.controlPath.empty() && !o.line.linkPath.empty()) o.controlPath = o.line.linkPath + ".ctl";
    return o;
}

std::string Usage() {
    return std::string(
               "usage: hb27-panel-sim (--link PATH | --device DEVICE) [options] [REG=VALUE ...]\n"
               "A simulated display panel: a Modbus RTU slave on a pty or a serial port.\n"
               "\n"
               "  --link PATH        create a pty and a symbolic link to it at PATH\n"
               "                     (then: HB27_COM1=PATH hb27)\n"
               "  --device DEVICE    answer on a real serial port, e.g. /dev/ttyUSB0\n"
               "  --address N        the panel's address, 1..247 (1)\n"
               "  --format F         8n1, 8n2, 8e1 or 8o1 (8n2)\n"
               "  --baud RATE        2400 .. 115200 (9600)\n"
               "  --delay MS         answer delay after a request (3)\n"
               "  --fault FAULT      a fault from the start; may be repeated (see fault below)\n"
               "  --log FILE         bus log to FILE, '-' for standard error\n"
               "  --load FILE        register map from a JSON file (before the options above)\n"
               "  --save FILE        register map to a JSON file when the simulator ends\n"
               "  --control PATH     control FIFO (with --link: the link path plus .ctl unless\n"
               "                     'none'; with --device: only when given)\n"
               "  REG=VALUE          preload a register: 4029=0x8000, 7610=1.5\n"
               "\n"
               "While it runs, write commands to the control FIFO, e.g.\n"
               "  echo 'fault noreply@3' > /tmp/hb27/COM1.ctl\n") +
           kCommands;
}

Controller::Controller(Panel& panel, PanelLine& line, std::function<void()> onQuit)
    : panel_(panel), line_(line), onQuit_(std::move(onQuit)) {}

std::string Controller::Execute(const std::string& command) {
    const std::vector<std::string> w = Words(command);
    if (w.empty() || w[0][0] == '#') return {};
    const std::string verb = Lower(w[0]);
    const std::size_t n = w.size();
    try {
        if (verb == "fault" && n == 2) {
            const auto f = ParseFault(w[1]);
            if (!f) return "not a fault: " + w[1] + "\n";
            panel_.InjectFault(*f);
            return "fault " + FaultText(*f) + "\n";
        }
        if (verb == "clear" && n == 1) {
            panel_.ClearFaults();
            return "faults cleared\n";
        }
        if (verb == "set" && n >= 2) {
            std::vector<Preload> values;
            for (std::size_t i = 1; i < n; ++i) {
                std::string error;
                const auto p = ParsePreload(w[i], error);
                if (!p) return error + "\n";
                values.push_back(*p);
            }
            std::string out;
            for (const Preload& p : values) {
                panel_.SetRegister(p.reg, p.value);
                out += ValueText(p.reg, panel_.Register(p.reg));
            }
            return out;
        }
        if (verb == "get" && (n == 2 || n == 3)) {
            const auto first = Int(w[1]);
            const auto count = n == 3 ? Int(w[2]) : std::optional<int>(1);
            if (!first || !count || *count < 1 || *count > 200) return "get REG [COUNT]\n";
            std::string out;
            for (int r = *first; r < *first + *count; ++r) {
                if (!Panel::Is16Bit(r) && !Panel::Is32Bit(r)) {
                    return out + "the panel has no register " + std::to_string(r) + "\n";
                }
                out += ValueText(r, panel_.Register(r));
            }
            return out;
        }
        if (verb == "delay" && n == 2) {
            const auto ms = Int(w[1]);
            if (!ms || *ms > 60000) return "delay takes milliseconds 0..60000\n";
            line_.SetAnswerDelay(std::chrono::milliseconds(*ms));
            return "answer delay " + std::to_string(*ms) + " ms\n";
        }
        if (verb == "log" && n == 2) {
            const std::string path = w[1] == "off" ? std::string() : w[1];
            if (!line_.SetLogPath(path)) return "cannot open " + path + "\n";
            return path.empty() ? "bus log off\n" : "bus log to " + path + "\n";
        }
        if (verb == "save" && n == 2) {
            return panel_.Save(w[1]) ? "saved to " + w[1] + "\n" : "cannot save to " + w[1] + "\n";
        }
        if (verb == "load" && n == 2) {
            return panel_.Load(w[1]) ? "loaded " + w[1] + "\n"
                                     : "cannot load " + w[1] + " (map unchanged)\n";
        }
        if (verb == "status" && n == 1) {
            const PanelComm c = panel_.Comm();
            std::string out = "address " + std::to_string(c.address) + ", " +
                              DescribeLine(BaudOfSpeedCode(c.speedCode), c.frameFormat) +
                              ", answer delay " + std::to_string(line_.AnswerDelay().count()) +
                              " ms, " + std::to_string(line_.Exchanges().size()) +
                              " exchanges, on " + line_.Path() + "\n";
            const auto faults = panel_.Faults();
            out += faults.empty() ? "no faults\n" : "faults:";
            for (const Fault& f : faults)
                out += " " + FaultText(f);
            if (!faults.empty()) out += "\n";
            return out;
        }
        if (verb == "quit" && n == 1) {
            if (onQuit_) onQuit_();
            return "quitting\n";
        }
        if (verb == "help") return kCommands;
    } catch (const std::exception& e) {
        return std::string(e.what()) + "\n";
    }
    return "unknown command: " + command + " (help lists them)\n";
}

ControlFifo::ControlFifo(std::string path, Controller& controller,
                         std::function<void(const std::string&)> output)
    : path_(std::move(path)), controller_(controller), output_(std::move(output)) {
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0) {
        if (!S_ISFIFO(st.st_mode) || st.st_uid != geteuid()) {
            throw std::runtime_error(path_ + " exists and is not a control FIFO of ours");
        }
        unlink(path_.c_str());
    }
    if (mkfifo(path_.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo " + path_ + ": " + std::strerror(errno));
    }
    // Read and write: the FIFO never reports end of file between two writers.
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd_ < 0 || wake_ < 0) {
        const std::string reason = std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        if (wake_ >= 0) close(wake_);
        unlink(path_.c_str());
        throw std::runtime_error("open " + path_ + ": " + reason);
    }
    thread_ = std::thread([this] { Run(); });
}

ControlFifo::~ControlFifo() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    thread_.join();
    close(fd_);
    close(wake_);
    unlink(path_.c_str());
}

void ControlFifo::Run() {
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        char buffer[512];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            const std::string answer = controller_.Execute(line);
            if (!answer.empty() && output_) output_(answer);
        }
        if (pending.size() > 4096) pending.clear();  // no line is that long
    }
}

}  // namespace hb27::sim
