/*
 * Turns lines of text into calls on a running panel and its line, and sends a text answer back.
 * ControlFifo's thread collects bytes from a named pipe, cuts them at newlines and hands each line
 * to Controller::Execute, which picks the command by verb and word count; the answer returns to
 * the same thread and goes to the output callback. The controller holds references to the panel
 * and the line, and the FIFO holds one to the controller, so each must outlive its user.
 */
#include "sim/Control.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/BusLog.h"

namespace hb27::sim {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Gives "REG=VALUE" in decimal; a 32-bit register also shows its raw bits and the same bits read
// as a float, so 1065353216 is followed by " (0x3F800000, 1)".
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

}  // namespace

Controller::Controller(Panel& panel, PanelLine& line, std::function<void()> onQuit)
    : panel_(panel), line_(line), onQuit_(std::move(onQuit)) {}

std::string Controller::Execute(const std::string& command) {
    const std::vector<std::string> w = Words(command);
    // Blank lines and # lines give an empty answer, which the FIFO thread does not pass on. Words
    // never yields an empty word, so w[0][0] is there to read.
    if (w.empty() || w[0][0] == '#') return {};
    const std::string verb = Lower(w[0]);
    const std::size_t n = w.size();
    try {
        // Each branch tests the word count with the verb, so a known verb with the wrong number of
        // words falls through to "unknown command"; only help takes any number.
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
        if (verb == "set" && n >= 2) return Set(w);
        if (verb == "signal" && (n == 2 || n == 3)) return Signal(w);
        if (verb == "get" && (n == 2 || n == 3)) return Get(w);
        if (verb == "delay" && n == 2) {
            const auto ms = ParseNumber(w[1]);
            if (!ms || *ms > 60000) return "delay takes milliseconds 0..60000\n";
            line_.SetAnswerDelay(std::chrono::milliseconds(*ms));
            return "answer delay " + std::to_string(*ms) + " ms\n";
        }
        if (verb == "other-master" && n == 2) {
            const auto master = Lower(w[1]) == "off" ? OtherMaster{} : ParseOtherMaster(w[1]);
            if (!master) return "other-master takes ADDRESSES[@MS] (5,6@200) or off\n";
            line_.SetOtherMaster(*master);
            return "other master " + OtherMasterText(*master) + "\n";
        }
        if (verb == "comm-change" && n == 2) {
            const auto mode = ParseCommChange(w[1]);
            if (!mode) return "comm-change takes at-once or on-confirm\n";
            panel_.SetCommChange(*mode);
            return "comm change " + CommChangeText(*mode) + "\n";
        }
        if (verb == "log" && n == 2) {
            // An empty path is what switches the log off. The word is compared as typed, so a file
            // really named off has to be given as ./off.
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
        if (verb == "status" && n == 1) return Status();
        if (verb == "quit" && n == 1) {
            // Runs on the caller's thread before the answer is returned. From the FIFO that is its
            // reading thread, which ~ControlFifo joins, so the callback must not destroy the FIFO
            // itself.
            if (onQuit_) onQuit_();
            return "quitting\n";
        }
        if (verb == "help") return CommandsHelp();
    } catch (const std::exception& e) {
        // Errors become the answer: an exception that left ControlFifo::Run would end the whole
        // process.
        return std::string(e.what()) + "\n";
    }
    return "unknown command: " + command + " (help lists them)\n";
}

// Works in two passes: every word is parsed before the first register is written, so when the
// third of three values is bad, the first two are not written either.
std::string Controller::Set(const std::vector<std::string>& w) {
    const std::size_t n = w.size();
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
        // Reads the register back instead of echoing the request, so the answer shows what the
        // panel holds after the write.
        out += ValueText(p.reg, panel_.Register(p.reg));
    }
    return out;
}

std::string Controller::Signal(const std::vector<std::string>& w) {
    const std::size_t n = w.size();
    if (n == 3) {
        const auto reg = ParseNumber(w[1]);
        // The three-word form only stops a signal, and only on a 32-bit register; anything else
        // gets the usage line.
        if (!reg || Lower(w[2]) != "off" || !Panel::Is32Bit(*reg))
            return "signal REG=SIGNAL or signal REG off\n";
        panel_.SetSignal(*reg, std::nullopt);
        return std::to_string(*reg) + " stands still\n";
    }
    std::string error;
    const auto s = ParseRegisterSignal(w[1], error);
    if (!s) return error + "\n";
    panel_.SetSignal(s->reg, s->signal);
    return std::to_string(s->reg) + " follows " + SignalText(s->signal) + "\n";
}

std::string Controller::Get(const std::vector<std::string>& w) {
    const std::size_t n = w.size();
    const auto first = ParseNumber(w[1]);
    const auto count = n == 3 ? ParseNumber(w[2]) : std::optional<int>(1);
    if (!first || !count || *count < 1 || *count > 200) return "get REG [COUNT]\n";
    std::string out;
    // Register numbers step by one whatever their width. The loop stops at the first number the
    // panel lacks but keeps the lines already made, so the answer can hold two values and then the
    // refusal of the third.
    for (int r = *first; r < *first + *count; ++r) {
        if (!Panel::Is16Bit(r) && !Panel::Is32Bit(r)) {
            return out + "the panel has no register " + std::to_string(r) + "\n";
        }
        out += ValueText(r, panel_.Register(r));
    }
    return out;
}

std::string Controller::Status() const {
    const PanelComm c = panel_.Comm();
    std::string out = "address " + std::to_string(c.address) + ", " +
                      DescribeLine(BaudOfSpeedCode(c.speedCode), c.frameFormat) +
                      ", answer delay " + std::to_string(line_.AnswerDelay().count()) + " ms, " +
                      std::to_string(line_.ExchangeCount()) + " exchanges, on " + line_.Path() +
                      "\n";
    out += "comm change " + CommChangeText(panel_.CommChangeMode());
    if (const auto p = panel_.PendingComm()) {
        out += ", half done: address " + std::to_string(p->address) +
               " waits for the same write again";
    }
    out += "\n";
    if (const OtherMaster m = line_.OtherMasterPolls(); !m.addresses.empty())
        out += "other master " + OtherMasterText(m) + "\n";
    // Taken once, so the heading and the list below it come from the same set of faults.
    const auto faults = panel_.Faults();
    out += faults.empty() ? "no faults\n" : "faults:";
    for (const Fault& f : faults)
        out += " " + FaultText(f);
    if (!faults.empty()) out += "\n";
    return out;
}

ControlFifo::ControlFifo(std::string path, Controller& controller,
                         std::function<void(const std::string&)> output)
    : path_(std::move(path)), controller_(controller), output_(std::move(output)) {
    struct stat st {};
    // lstat judges the name itself: a symbolic link is refused even when it leads to a FIFO.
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
        // Copied before the clean-up, whose calls may change errno. The clean-up has to be done
        // here because the destructor does not run for an object whose constructor throws.
        const std::string reason = std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        if (wake_ >= 0) close(wake_);
        unlink(path_.c_str());
        throw std::runtime_error("open " + path_ + ": " + reason);
    }
    // Started last, since Run uses both descriptors from its first step.
    thread_ = std::thread([this] { Run(); });
}

// The wake-up ends the endless poll in Run. The descriptors are closed only after the join, so the
// thread never polls a closed or reused one.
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
        // Looked at before the FIFO, so a stop wins over commands still waiting in the pipe.
        if (fds[1].revents) return;
        char buffer[512];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several commands or part of one: after "status\nget 40" the first is
        // run and "get 40" stays in pending until its newline arrives.
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            const std::string answer = controller_.Execute(line);
            if (!answer.empty() && output_) output_(answer);
        }
        // Only the unfinished tail is measured here, as the loop above has taken out all complete
        // lines.
        if (pending.size() > 4096) pending.clear();  // no line is that long
    }
}

}  // namespace hb27::sim
