#include "sim/PanelLine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "link/panel/LinkSettings.h"
#include "link/transport/LineTiming.h"
#include "sim/BusLog.h"
#include "sim/FrameBytes.h"
#include "sim/LineDevice.h"

namespace hb27::sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// The longest the reply's bytes are held back for pacing.
constexpr microseconds kPaceStep{1000};

// How many of the most recent exchanges are kept for Exchanges().
constexpr std::size_t kKeptExchanges = 1000;

// Frames never grow past this; a longer run of bytes without a pause is noise.
constexpr std::size_t kMaxFrame = 512;

// The panel's line at a speed and frame format.
LineTiming Timing(std::uint32_t baud, int frameFormat) {
    return {BitsPerCharacter(static_cast<std::uint8_t>(frameFormat)), baud};
}

}  // namespace

struct PanelLine::Impl : LineDevice {
    Panel& panel;
    LineOptions options;
    int wake = -1;  // eventfd that ends the thread
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<long long> answerDelayUs{0};

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Exchange> exchanges;  // the most recent ones, at most kKeptExchanges
    std::size_t exchangeCount = 0;   // since the start or the last clear

    std::mutex logMutex;
    std::FILE* log = nullptr;

    // Whoever puts bytes on the line (the answers, the other master) puts a frame whole.
    std::mutex sendMutex;
    // Another master's polls: their own thread, woken when they change or the line stops.
    mutable std::mutex masterMutex;
    std::condition_variable masterChanged;
    OtherMaster master;
    std::thread masterThread;

    Impl(Panel& p, LineOptions o) : panel(p), options(std::move(o)) {}

    ~Impl() {
        if (log && log != stderr) std::fclose(log);
        if (wake >= 0) close(wake);
    }

    void Run();
    // Answers a frame the panel has heard whole at `heard`.
    void Answer(Bytes frame, Clock::time_point heard, std::chrono::system_clock::time_point at);
    bool SleepUntil(Clock::time_point when) const;
    void Send(const Bytes& reply, std::uint32_t baud, int frameFormat);
    void Record(Exchange exchange, const std::string& note);
    void RunOtherMaster();
};

void PanelLine::Impl::RunOtherMaster() {
    std::size_t next = 0;
    std::unique_lock lock(masterMutex);
    while (!stopping) {
        if (master.addresses.empty()) {
            masterChanged.wait(lock, [&] { return stopping || !master.addresses.empty(); });
            continue;
        }
        const auto interval = master.interval;
        if (masterChanged.wait_for(lock, interval, [&] { return stopping.load(); })) break;
        if (master.addresses.empty()) continue;
        const std::uint8_t address = master.addresses[next++ % master.addresses.size()];
        lock.unlock();
        Bytes poll{address, kReadHoldingRegisters, 0, 0, 0, 2};
        AppendCrc(poll);
        const PanelComm comm = panel.Comm();
        Send(poll, BaudOfSpeedCode(comm.speedCode), comm.frameFormat);
        {
            std::lock_guard logLock(logMutex);
            if (log) std::fprintf(log, "another master polls address %d\n", address);
        }
        lock.lock();
    }
}

bool PanelLine::Impl::SleepUntil(Clock::time_point when) const {
    while (!stopping) {
        const auto now = Clock::now();
        if (now >= when) return true;
        const auto left = when - now;
        const timespec ts{
            static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(left).count()),
            static_cast<long>((left % std::chrono::seconds(1)).count())};
        pollfd p{wake, POLLIN, 0};
        ppoll(&p, 1, &ts, nullptr);
    }
    return false;
}

void PanelLine::Impl::Send(const Bytes& reply, std::uint32_t baud, int frameFormat) {
    std::lock_guard sending(sendMutex);
    if (!pty) {
        // A real port keeps the pace itself: the whole reply at once, without gaps.
        std::size_t sent = 0;
        while (sent < reply.size() && !stopping) {
            const ssize_t n = write(fd, reply.data() + sent, reply.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
                if (poll(p, 2, 2000) <= 0) break;
            } else if (!(n < 0 && errno == EINTR)) {
                break;
            }
        }
        tcdrain(fd);
        return;
    }
    // One character time per byte, each byte handed over when its stop bit would end.
    const microseconds perByte = Timing(baud, frameFormat).Bytes(1);
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (sent < reply.size() && !stopping) {
        const auto elapsed = Clock::now() - start;
        std::size_t due = reply.size();
        if (perByte.count() > 0) {
            due = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(elapsed / perByte));
        }
        if (due > sent) {
            const ssize_t n = write(fd, reply.data() + sent, due - sent);
            if (n < 0 && errno == EINTR) continue;
            // A full queue on the other side loses the bytes, as a wire would.
            sent = n > 0 ? sent + static_cast<std::size_t>(n) : due;
        }
        if (sent < reply.size()) {
            // On a fast line the bytes go over in small groups (at most kPaceStep apart), so
            // the thread does not wake for every byte; none goes early, and the last one is on
            // time.
            const Clock::time_point nextByte = start + perByte * static_cast<long long>(sent + 1);
            const Clock::time_point lastByte =
                start + perByte * static_cast<long long>(reply.size());
            SleepUntil(std::min(std::max<Clock::time_point>(nextByte, Clock::now() + kPaceStep),
                                lastByte));
        }
    }
}

void PanelLine::Impl::Record(Exchange exchange, const std::string& note) {
    {
        std::lock_guard lock(logMutex);
        if (log) {
            const std::string text = FormatExchange(exchange, note);
            std::fputs(text.c_str(), log);
            std::fflush(log);
        }
    }
    std::lock_guard lock(mutex);
    exchanges.push_back(std::move(exchange));
    if (exchanges.size() > kKeptExchanges) exchanges.pop_front();
    ++exchangeCount;
    changed.notify_all();
}

void PanelLine::Impl::Answer(Bytes frame, Clock::time_point heard,
                             std::chrono::system_clock::time_point at) {
    const PanelComm comm = panel.Comm();  // the settings this request is answered at
    const std::uint32_t baud = BaudOfSpeedCode(comm.speedCode);
    Exchange exchange{at, std::move(frame), {}, baud, comm.frameFormat};

    if (pty) {
        // A panel hears only frames sent at its own speed and stop bits (and, as far as a pty
        // shows it, odd parity); anything else is noise on its line.
        const SeenLine seen = Seen();
        const bool speedOk = seen.baud == baud;
        const bool stopOk = seen.twoStopBits == (comm.frameFormat == 1);
        const bool oddOk = seen.odd == (comm.frameFormat == 3);
        if (!speedOk || !stopOk || !oddOk) {
            exchange.baud = seen.baud;
            exchange.frameFormat = seen.twoStopBits ? 1
                                   : seen.odd       ? 3
                                                    : (comm.frameFormat == 2 ? 2 : 0);
            const std::string note = "the line is at " +
                                     DescribeLine(exchange.baud, exchange.frameFormat) +
                                     ", the panel at " + DescribeLine(baud, comm.frameFormat);
            Record(std::move(exchange), note);
            return;
        }
    }

    std::optional<Panel::Answer> answer = panel.Handle(exchange.request);
    if (!answer) {
        Record(std::move(exchange), {});
        return;
    }
    const Bytes reply = answer->reply;
    const Bytes request = exchange.request;
    exchange.reply = reply;
    // Logged before the reply goes out: whoever gets the reply finds the exchange recorded.
    Record(std::move(exchange), answer->echo ? "echo" : "");
    // An adapter that keeps its echo gives the request back as it goes out: before anything.
    if (answer->echo) Send(request, baud, comm.frameFormat);
    if (reply.empty()) return;
    const auto delay = microseconds(answerDelayUs.load()) + answer->extraDelay;
    if (!SleepUntil(heard + delay)) return;
    if (answer->splitAt > 0 && answer->splitAt < reply.size()) {
        // The first part, a silence, the rest.
        const auto cut = reply.begin() + static_cast<long>(answer->splitAt);
        Send(Bytes(reply.begin(), cut), baud, comm.frameFormat);
        if (!SleepUntil(Clock::now() + answer->splitPause)) return;
        Send(Bytes(cut, reply.end()), baud, comm.frameFormat);
    } else {
        Send(reply, baud, comm.frameFormat);
    }

    const PanelComm next = panel.Comm();
    if (!pty && (next.speedCode != comm.speedCode || next.frameFormat != comm.frameFormat)) {
        try {
            Configure(fd, next);
        } catch (const std::exception& e) {
            std::lock_guard lock(logMutex);
            if (log) std::fprintf(log, "cannot switch the line: %s\n", e.what());
        }
    }
}

void PanelLine::Impl::Run() {
    Bytes frame;
    Clock::time_point first{}, last{};
    std::chrono::system_clock::time_point firstWall{};
    std::uint8_t buffer[512];
    while (!stopping) {
        int timeoutMs = -1;
        Clock::time_point end{};
        if (!frame.empty()) {
            // The frame ends after 3.5 characters of silence (never less than the floor).
            const PanelComm comm = panel.Comm();
            const std::uint32_t baud = BaudOfSpeedCode(comm.speedCode);
            const LineTiming timing = Timing(baud, comm.frameFormat);
            const microseconds charGap = timing.FrameGap();
            end = last + std::max(options.minGap, charGap);
            const auto now = Clock::now();
            if (now >= end) {
                // On a pty the bytes came at once; a panel on a wire would have heard the last
                // of them only after the frame's time on the line, and answers after that.
                Clock::time_point heard = now;
                if (pty) {
                    heard = std::max(
                        now, first + timing.Bytes(static_cast<int>(frame.size())) + charGap);
                }
                Bytes done;
                done.swap(frame);
                Answer(std::move(done), heard, firstWall);
                continue;
            }
            timeoutMs = 1;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // Sub-millisecond waits with ppoll, so fast lines keep their timing.
        timespec ts{};
        timespec* tsp = nullptr;
        if (timeoutMs >= 0) {
            const auto left =
                std::max<Clock::duration>(Clock::duration::zero(), end - Clock::now());
            ts.tv_sec =
                static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(left).count());
            ts.tv_nsec = static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(left % std::chrono::seconds(1))
                    .count());
            tsp = &ts;
        }
        const int ready = ppoll(fds, 2, tsp, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                const auto now = Clock::now();
                if (frame.empty()) {
                    first = now;
                    firstWall = std::chrono::system_clock::now();
                }
                last = now;
                frame.insert(frame.end(), buffer, buffer + n);
                if (frame.size() > kMaxFrame) {
                    frame.erase(frame.begin(), frame.end() - static_cast<long>(kMaxFrame));
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A device that went away: wait a little rather than spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // A device that went away: wait a little rather than spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

PanelLine::PanelLine(Panel& panel, LineOptions options)
    : impl_(std::make_unique<Impl>(panel, std::move(options))) {
    Impl& d = *impl_;
    d.answerDelayUs = std::chrono::duration_cast<microseconds>(d.options.answerDelay).count();
    if (d.options.linkPath.empty() == d.options.devicePath.empty()) {
        throw std::runtime_error("give either a link path or a device");
    }
    if (!d.options.logPath.empty() && !SetLogPath(d.options.logPath)) {
        throw SystemError("cannot open the bus log " + d.options.logPath);
    }
    d.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.wake < 0) throw SystemError("eventfd");
    if (!d.options.devicePath.empty()) {
        d.OpenDevice(d.options.devicePath, d.options.comm);
    } else {
        d.OpenPty(d.options.linkPath, d.options.comm);
    }
    if (d.options.commChange) panel.SetCommChange(*d.options.commChange);
    d.master = d.options.otherMaster;
    d.thread = std::thread([&d] { d.Run(); });
    d.masterThread = std::thread([&d] { d.RunOtherMaster(); });
}

PanelLine::~PanelLine() {
    Stop();
    impl_->RemoveLink();
}

const std::string& PanelLine::Path() const {
    return impl_->path;
}

std::vector<Exchange> PanelLine::Exchanges() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->exchanges.begin(), impl_->exchanges.end()};
}

std::size_t PanelLine::ExchangeCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->exchangeCount;
}

void PanelLine::ClearExchanges() {
    std::lock_guard lock(impl_->mutex);
    impl_->exchanges.clear();
    impl_->exchangeCount = 0;
}

bool PanelLine::WaitForExchanges(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->exchangeCount >= n; });
}

void PanelLine::Stop() {
    Impl& d = *impl_;
    if (!d.thread.joinable()) return;
    {
        std::lock_guard lock(d.masterMutex);
        d.stopping = true;
    }
    d.masterChanged.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(d.wake, &one, sizeof one);
    d.thread.join();
    if (d.masterThread.joinable()) d.masterThread.join();
}

void PanelLine::SetOtherMaster(OtherMaster master) {
    {
        std::lock_guard lock(impl_->masterMutex);
        impl_->master = std::move(master);
    }
    impl_->masterChanged.notify_all();
}

OtherMaster PanelLine::OtherMasterPolls() const {
    std::lock_guard lock(impl_->masterMutex);
    return impl_->master;
}

void PanelLine::SetAnswerDelay(std::chrono::milliseconds delay) {
    impl_->answerDelayUs = std::chrono::duration_cast<microseconds>(delay).count();
}

std::chrono::milliseconds PanelLine::AnswerDelay() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        microseconds(impl_->answerDelayUs.load()));
}

bool PanelLine::SetLogPath(const std::string& path) {
    std::FILE* next = nullptr;
    if (path == "-") {
        next = stderr;
    } else if (!path.empty()) {
        next = std::fopen(path.c_str(), "ae");
        if (!next) return false;
    }
    std::lock_guard lock(impl_->logMutex);
    if (impl_->log && impl_->log != stderr) std::fclose(impl_->log);
    impl_->log = next;
    return true;
}

}  // namespace hb27::sim
