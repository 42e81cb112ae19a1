/*
 * Simulates a Modbus RTU slave meter: the command line becomes options, a register store answers
 * request frames, and a thread joins that store to a pty or a serial device. Received bytes gather
 * in Run until the line falls silent, Answer passes the finished frame to Handle, and the reply is
 * written back to the same descriptor. The register values are shared between that thread and
 * whoever sets them, under the meter's mutex. A MeterLine keeps a reference to its Meter, so the
 * meter must outlive the line.
 */
#include "sim/Meter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "link/modbus/MeterValues.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/LinkSettings.h"
#include "link/transport/LineTiming.h"
#include "sim/FrameBytes.h"
#include "sim/LineDevice.h"
#include "sim/Options.h"

namespace hb27::sim {
namespace {

using Clock = std::chrono::steady_clock;

// A reply's data never goes past this many bytes (the byte count is one byte).
constexpr int kMostDataBytes = 250;

Bytes ExceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
    Bytes reply{address, static_cast<std::uint8_t>(function | 0x80), code};
    AppendCrc(reply);
    return reply;
}

// from_chars stops at the first character it can't use, so the whole text must be consumed:
// "230.5" passes, "230.5V" and an empty text give nullopt.
std::optional<double> NumberText(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// MeterKindText starts with one digit and " - ", four characters that substr drops, so "6" and
// "Float" both give kFloat. A changed layout of that text would break the names here.
std::optional<int> KindOfText(const std::string& text) {
    const std::string lower = Lower(text);
    for (int kind = kChar; kind <= kFloat; ++kind) {
        const std::string name = MeterKindText(kind);  // "6 - float"
        if (lower == std::to_string(kind) || lower == name.substr(4)) return kind;
    }
    return std::nullopt;
}

}  // namespace

Meter::Meter(std::uint8_t address, int kind, bool swapWords)
    : address_(address), kind_(kind), swapWords_(swapWords) {}

void Meter::Set(int reg, double value) {
    std::lock_guard lock(mutex_);
    values_[reg] = value;
}

double Meter::Value(int reg) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(reg);
    return it == values_.end() ? 0 : it->second;
}

std::optional<Bytes> Meter::Handle(const Bytes& request) const {
    // Silence, not an exception, for a frame that is damaged or meant for another slave: a reply
    // could collide with the right slave's answer. A broadcast goes to address 0 and so matches no
    // meter address from 1 to 247.
    if (!CrcGood(request) || request[0] != address_) return std::nullopt;
    const std::uint8_t function = request[1];
    if (function != kReadHoldingRegisters) return ExceptionReply(address_, function, 1);
    if (request.size() != 8) return ExceptionReply(address_, function, 3);
    const int first = Word(request, 2);
    const int count = Word(request, 4);
    const int width = ValueWidth(kind_);
    // Each register number holds one whole value, so the size is count times the width. With
    // four-byte floats 62 registers make 248 bytes and pass; 63 would make 252 and get exception
    // 3.
    if (count < 1 || count * width > kMostDataBytes) return ExceptionReply(address_, function, 3);
    // Register 65535 may be the last one read: first 65535 with count 1 gives 65536 and passes,
    // with count 2 it gets exception 2.
    if (first + count > 0x10000) return ExceptionReply(address_, function, 2);
    Bytes data;
    // Value takes the mutex for each register. Handle must not hold it around this loop, since one
    // thread can't lock a std::mutex twice.
    for (int reg = first; reg < first + count; ++reg) {
        const auto bytes = EncodeMeterValue(Value(reg), kind_);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    if (swapWords_) data = SwapWords(data);
    // Built at its size: a vector made from a list and then extended trips the optimiser's
    // bounds warning.
    Bytes reply(3 + data.size());
    reply[0] = address_;
    reply[1] = function;
    reply[2] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), reply.begin() + 3);
    AppendCrc(reply);
    // Only replies with values count here; the exception replies above have already returned.
    ++answered_;
    return reply;
}

MeterOptions ParseMeterOptions(const std::vector<std::string>& args) {
    MeterOptions o;
    auto fail = [](const std::string& message) { throw std::invalid_argument(message); };
    ForEachArgument(args, [&](const std::string& arg, const NextValue& next) {
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--link") {
            o.linkPath = next();
        } else if (arg == "--device") {
            o.devicePath = next();
        } else if (arg == "--address") {
            const std::string v = next();
            const auto n = ParseNumber(v);
            if (!n || *n < 1 || *n > 247) fail("--address takes 1..247, not " + v);
            o.comm.address = static_cast<std::uint8_t>(*n);
        } else if (arg == "--format") {
            const std::string v = next();
            const auto f = ParseFrameFormat(v);
            if (!f) fail("--format takes 8n1, 8n2, 8e1 or 8o1, not " + v);
            o.comm.frameFormat = *f;
        } else if (arg == "--baud") {
            const std::string v = next();
            const auto baud = ParseNumber(v);
            // The qualifier picks the function that takes a number; sim has one of the same name
            // that takes text. Text that is no number becomes -1 and ends in the same message as
            // an unknown speed.
            const int code = baud ? hb27::SpeedCodeOfBaud(static_cast<std::uint32_t>(*baud)) : -1;
            if (code < 0) fail("--baud takes 2400 .. 115200 (a measurement bus speed), not " + v);
            o.comm.speedCode = static_cast<std::uint8_t>(code);
        } else if (arg == "--kind") {
            const std::string v = next();
            const auto kind = KindOfText(v);
            if (!kind)
                fail(
                    "--kind takes char, unsigned char, int, unsigned int, long, "
                    "unsigned long or float (or 0..6), not " +
                    v);
            o.kind = *kind;
        } else if (arg == "--swap-words") {
            o.swapWords = true;
        } else if (arg.rfind("-", 0) == 0) {
            fail("unknown meter option " + arg + " (see --help)");
        } else {
            // Only arguments that begin with "--" are split at '=', so "0=230.5" arrives whole.
            // The register may be hexadecimal but the value may not: "0x10=1" sets register 16,
            // "16=0x10" is refused.
            const auto eq = arg.find('=');
            const auto reg =
                eq == std::string::npos ? std::nullopt : ParseNumber(arg.substr(0, eq));
            const auto v = eq == std::string::npos ? std::nullopt : NumberText(arg.substr(eq + 1));
            if (!reg || *reg > 65535 || !v) fail("not REG=VALUE (REG 0..65535): " + arg);
            o.values[*reg] = *v;
        }
    });
    // The two tests are equal when both paths are missing or both are given; exactly one is
    // wanted. Help needs neither.
    if (!o.help && o.linkPath.empty() == o.devicePath.empty()) {
        fail("give the meter either --link PATH (a pty) or --device DEVICE (a line to join)");
    }
    return o;
}

std::string MeterUsage() {
    return "\n"
           "Meter mode: hb27-panel-sim --meter (--link PATH | --device DEVICE) [options]\n"
           "            [REG=VALUE ...]\n"
           "A simulated slave meter for a panel's measurement bus (or for hb27ctl meter read).\n"
           "  --link PATH        create a pty and a symbolic link to it at PATH\n"
           "  --device DEVICE    join an existing line: a serial port, or a drop of a\n"
           "                     simulated panel's --bus-link\n"
           "  --address N        the meter's address, 1..247 (1)\n"
           "  --format F         8n1, 8n2, 8e1 or 8o1 (8n2)\n"
           "  --baud RATE        2400 .. 115200, 28800 and 76800 too (9600)\n"
           "  --kind KIND        how it keeps its values: char, unsigned char, int,\n"
           "                     unsigned int, long, unsigned long or float (float)\n"
           "  --swap-words       send the two 16-bit words of a 32-bit value low word first\n"
           "  REG=VALUE          register REG (0..65535) holds VALUE, e.g. 0=230.5 1=12\n";
}

// The thread uses this object through a plain reference, so it must be joined before the object
// goes; destroying a std::thread that is still joinable would end the program.
struct MeterLine::Impl : LineDevice {
    Meter& meter;
    PanelComm comm;
    int wake = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};

    Impl(Meter& m, const PanelComm& c) : meter(m), comm(c) {}
    ~Impl() {
        if (wake >= 0) close(wake);
    }
    void Run();
    void Answer(const Bytes& frame);
};

void MeterLine::Impl::Answer(const Bytes& frame) {
    if (pty) {
        // Like the panel, a meter hears only frames at its own speed and stop bits.
        const SeenLine seen = Seen();
        if (seen.baud != BaudOfSpeedCode(comm.speedCode) ||
            seen.twoStopBits != (comm.frameFormat == 1))
            return;
    }
    const auto reply = meter.Handle(frame);
    if (!reply) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::size_t sent = 0;
    // A write may take only part of the reply, so the rest is sent from where it stopped. When the
    // line is full it waits up to a second for room, then gives up; an interrupted write is tried
    // again.
    while (sent < reply->size() && !stopping) {
        const ssize_t n = write(fd, reply->data() + sent, reply->size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) return;
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

void MeterLine::Impl::Run() {
    const LineTiming timing{BitsPerCharacter(comm.frameFormat), BaudOfSpeedCode(comm.speedCode)};
    // Rounded up to whole milliseconds for poll, which takes no fractions; a shorter wait could
    // cut a frame in two. A gap of 4.01 ms becomes 5.
    const auto gap =
        std::max<std::chrono::microseconds>(timing.FrameGap(), std::chrono::microseconds(2000));
    Bytes frame;
    std::uint8_t buffer[512];
    while (!stopping) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // A frame ends after 3.5 characters of silence (2 ms at least).
        const int timeout =
            frame.empty()
                ? -1
                : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(gap).count());
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
        // A timeout can only happen with bytes in the frame, since an empty one waits without
        // limit. Silence is the only end mark: no length is looked at.
        if (ready == 0) {
            Answer(frame);
            frame.clear();
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                frame.insert(frame.end(), buffer, buffer + n);
                if (frame.size() > 512) frame.clear();  // noise, not a frame
                continue;
            }
        }
        // Poll reported the line but no bytes came. A hang-up stays set while nobody has the other
        // end open, so without this pause the loop would spin.
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL) || ready > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

MeterLine::MeterLine(Meter& meter, const MeterOptions& options)
    : impl_(std::make_unique<Impl>(meter, options.comm)) {
    Impl& d = *impl_;
    d.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.wake < 0) throw SystemError("eventfd");
    if (!options.devicePath.empty()) {
        d.OpenDevice(options.devicePath, options.comm);
    } else {
        d.OpenPty(options.linkPath, options.comm);
    }
    // Started last, when the descriptors it polls are open. The reference stays good because Impl
    // lives on the heap.
    d.thread = std::thread([&d] { d.Run(); });
}

// The flag is set before the wake-up so that the woken thread sees it. The link is removed after
// the join, and only then does impl_ go and close the eventfd.
MeterLine::~MeterLine() {
    impl_->stopping = true;
    const std::uint64_t one = 1;
    if (write(impl_->wake, &one, sizeof one) < 0) {
        // The thread also ends at its next byte.
    }
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->RemoveLink();
}

const std::string& MeterLine::Path() const {
    return impl_->path;
}

int RunMeter(const std::vector<std::string>& args) {
    MeterOptions options;
    try {
        options = ParseMeterOptions(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb27-panel-sim: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);  // the meter mode's part included
        return 0;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked before the line's thread starts, since a new thread inherits the mask. Otherwise a
    // signal could end the process at once, with the symbolic link left behind.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        Meter meter(options.comm.address, options.kind, options.swapWords);
        for (const auto& [reg, value] : options.values)
            meter.Set(reg, value);
        // Declared after meter, so it is destroyed first and its thread has ended before the meter
        // goes.
        MeterLine line(meter, options);
        std::printf(
            "meter at address %d on %s, %s, %s %u%s\n", options.comm.address, line.Path().c_str(),
            MeterKindText(options.kind).c_str(), FrameFormatText(options.comm.frameFormat),
            BaudOfSpeedCode(options.comm.speedCode), options.swapWords ? ", words swapped" : "");
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hb27-panel-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace hb27::sim
