/*
 * Polls slave meters as a Modbus master over one or more ptys that together act as one wire. A
 * single thread runs it: Run reads the records from the panel's registers on each round and calls
 * Poll for one that is due, and Poll sends the request and puts the outcome back into the panel.
 * Listen is the only place the thread waits, and there it also copies bytes from drop to drop, so
 * any new wait must go through it or the wire falls silent. The stopping flag and the wake
 * descriptor end the thread.
 */
#include "sim/MeasurementBus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "link/modbus/Frames.h"
#include "link/modbus/MeterValues.h"
#include "link/modbus/ModbusCodes.h"
#include "link/panel/LinkSettings.h"
#include "link/panel/PanelMap.h"
#include "link/transport/LineTiming.h"
#include "sim/FrameBytes.h"
#include "sim/LineDevice.h"

namespace hb27::sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The panel waits this long after the last byte anyone sent before it polls.
constexpr milliseconds kQuietBeforePoll{20};
// How often the panel looks at its records when nothing is due sooner.
constexpr milliseconds kLookEvery{200};

// Address, function, exception code and two CRC bytes.
constexpr int kExceptionReplyBytes = 5;

LineTiming TimingOf(const PanelComm& comm) {
    return {BitsPerCharacter(comm.frameFormat), BaudOfSpeedCode(comm.speedCode)};
}

}  // namespace

// The limit of ten values keeps a record inside its own block of MeterValueRegister: record 0 can
// fill 7500..7509, and record 1 starts at 7510.
bool SlaveRecord::Polled() const {
    return address >= 1 && address <= 247 && count >= 1 && count <= 10 && kind >= kChar &&
           kind <= kFloat && period >= 1 && period <= 60;
}

// The five words are read in the order of SlaveRecord's fields, which the braces fill by position;
// reordering the struct would mix them up.
SlaveRecord SlaveRecordOf(const Panel& panel, int k) {
    const int r = 4300 + kPanelSlaveRecordRegisters * k;
    auto word = [&](int reg) { return static_cast<int>(panel.Register(reg) & 0xFFFF); };
    return {word(r), word(r + 1), word(r + 2), word(r + 3), word(r + 4)};
}

// Values out of range are replaced, not refused: a time-out register of 0 gives 100 ms and one of
// 75 gives 5000 ms, while an unknown format or speed code becomes code 0.
BusSettings BusSettingsOf(const Panel& panel) {
    BusSettings s;
    const auto timeout = panel.Register(4003);
    s.timeout = milliseconds(100 * std::clamp<std::uint32_t>(timeout, 1, 50));
    const auto format = panel.Register(4004);
    s.comm.frameFormat = static_cast<std::uint8_t>(format < FrameFormats.size() ? format : 0);
    const auto speed = panel.Register(4005);
    s.comm.speedCode = static_cast<std::uint8_t>(speed < SpeedCodeBauds.size() ? speed : 0);
    return s;
}

struct MeasurementBus::Impl {
    Panel& panel;
    std::function<void(const std::string&)> output;
    std::vector<std::unique_ptr<LineDevice>> drops;
    int wake = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> polls{0};
    // When a byte was last read from a drop; the panel's own requests do not move it.
    Clock::time_point lastByte{};
    // Per record: when the next poll is due, whether the record was usable at the last look, and
    // the state last told to output. The bus thread alone uses them.
    Clock::time_point due[kPanelSlaveRecords]{};
    bool wasPolled[kPanelSlaveRecords]{};
    bool answering[kPanelSlaveRecords]{};

    explicit Impl(Panel& p) : panel(p) {}
    // Also runs when the MeasurementBus constructor throws, since impl_ is complete by then.
    ~Impl() {
        if (wake >= 0) close(wake);
    }

    void Run();
    // Waits for bytes on the drops until `until`, passing them on; true unless stopping.
    bool Listen(Clock::time_point until, Bytes* reply = nullptr, std::size_t expected = 0);
    void WriteTo(LineDevice& drop, const std::uint8_t* bytes, std::size_t n);
    bool Hears(const LineDevice& drop, const PanelComm& bus) const;
    void Poll(int k, const SlaveRecord& record);
    void Tell(int k, const SlaveRecord& record, bool answered);
};

void MeasurementBus::Impl::WriteTo(LineDevice& drop, const std::uint8_t* bytes, std::size_t n) {
    // A full queue on the other side loses the bytes, as a wire would.
    while (n > 0) {
        const ssize_t w = write(drop.fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        // The pty master is non-blocking, so a full queue fails here at once and does not stall
        // the bus.
        if (w <= 0) return;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Format 1 is known by its two stop bits and format 3 by odd parity; the remaining formats cannot
// be told apart here and count as a match for one another.
bool MeasurementBus::Impl::Hears(const LineDevice& drop, const PanelComm& bus) const {
    const SeenLine seen = drop.Seen();
    return seen.baud == BaudOfSpeedCode(bus.speedCode) &&
           seen.twoStopBits == (bus.frameFormat == 1) && seen.odd == (bus.frameFormat == 3);
}

bool MeasurementBus::Impl::Listen(Clock::time_point until, Bytes* reply, std::size_t expected) {
    std::vector<pollfd> fds;
    for (const auto& d : drops)
        fds.push_back({d->fd, POLLIN, 0});
    fds.push_back({wake, POLLIN, 0});
    std::uint8_t buffer[512];
    while (!stopping) {
        if (reply && reply->size() >= expected) return true;
        const auto now = Clock::now();
        if (now >= until) return true;
        // Rounded up, because rounding down would make the last fraction of a millisecond a busy
        // loop of zero waits.
        const int ms = static_cast<int>(std::chrono::ceil<milliseconds>(until - now).count());
        // An interrupted poll leaves revents as they were, and the tests below would then act on
        // the previous round's events.
        for (pollfd& p : fds)
            p.revents = 0;
        const int ready = poll(fds.data(), fds.size(), std::max(1, ms));
        if (ready < 0 && errno != EINTR) return false;
        if (fds.back().revents) return false;
        for (std::size_t i = 0; i < drops.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            const ssize_t n = read(drops[i]->fd, buffer, sizeof buffer);
            if (n <= 0) continue;
            lastByte = Clock::now();
            // One wire: what one drop sends, every other drop hears.
            for (std::size_t j = 0; j < drops.size(); ++j)
                if (j != i) WriteTo(*drops[j], buffer, static_cast<std::size_t>(n));
            if (reply) {
                reply->insert(reply->end(), buffer, buffer + n);
                // The second byte is the function code. An exception reply is shorter than the
                // values asked for, and without the new length the wait would run to its full
                // time.
                if (reply->size() >= 2 && IsExceptionReply((*reply)[1]))
                    expected = kExceptionReplyBytes;
            }
        }
    }
    return false;
}

void MeasurementBus::Impl::Tell(int k, const SlaveRecord& record, bool answered) {
    // Only changes are told. Run sets the state to answering when a record becomes usable, so a
    // first failure is reported and a first success is not.
    if (!output || answering[k] == answered) return;
    answering[k] = answered;
    output("bus: device " + std::to_string(k + 1) + " (address " + std::to_string(record.address) +
           ") " + (answered ? "answers" : "does not answer") + "\n");
}

void MeasurementBus::Impl::Poll(int k, const SlaveRecord& record) {
    const BusSettings bus = BusSettingsOf(panel);
    FrameBuffer tx{};
    const int length = BuildReadRequest(tx, static_cast<std::uint8_t>(record.address),
                                        static_cast<std::uint16_t>(record.base),
                                        static_cast<std::uint16_t>(record.count));
    for (auto& drop : drops) {
        if (!Hears(*drop, bus.comm)) continue;  // at another speed: noise to that meter
        // The kept slave descriptor shares its input queue with the meter's, so this drops what
        // the meter has not read yet.
        tcflush(drop->slaveKeep, TCIFLUSH);     // nothing stale in front of the request
        WriteTo(*drop, tx.data(), static_cast<std::size_t>(length));
    }
    const auto expected =
        static_cast<std::size_t>(ExpectedReplyIndex(record.count, record.kind) + 1);
    const LineTiming timing = TimingOf(bus.comm);
    // The time-out comes on top of the time both frames need on the wire, so a slow speed does not
    // eat into it.
    const auto until = Clock::now() + timing.Bytes(length) +
                       timing.Bytes(static_cast<int>(expected)) + bus.timeout;
    Bytes reply;
    // False means the bus is ending, so the poll is neither counted nor held against the device.
    if (!Listen(until, &reply, expected)) return;
    ++polls;

    // The length is tested first, which makes the indexing behind it valid. Five bytes are not
    // data, so a 13-byte reply must announce 8.
    const bool good = reply.size() == expected && reply[0] == record.address &&
                      reply[1] == kReadHoldingRegisters && reply[2] == expected - 5 &&
                      CrcGood(reply);
    if (good) {
        const int width = ValueWidth(record.kind);
        for (int i = 0; i < record.count; ++i) {
            // Values start after address, function and byte count: with a width of 4, value 2
            // begins at byte 11.
            const double v = DecodeMeterValue(reply.data() + 3 + width * i, record.kind);
            panel.SetFloat(MeterValueRegister(k, i), static_cast<float>(v));
        }
    } else {
        // Added to the flags already there: record 2 sets 0x8004 and leaves the other devices'
        // bits alone. The values of its last good poll stay in place.
        panel.SetRegister(4030, panel.Register(4030) | DeviceErrorBits(k));
    }
    Tell(k, record, good);
}

void MeasurementBus::Impl::Run() {
    while (!stopping) {
        auto next = Clock::now() + kLookEvery;
        for (int k = 0; k < kPanelSlaveRecords && !stopping; ++k) {
            const SlaveRecord record = SlaveRecordOf(panel, k);
            const auto now = Clock::now();
            if (!record.Polled()) {
                // Forgetting the record here makes it due at once when it becomes usable again.
                wasPolled[k] = false;
                continue;
            }
            if (!wasPolled[k]) {
                wasPolled[k] = true;
                answering[k] = true;  // tell the first failure
                due[k] = now;
            }
            if (now < due[k]) {
                next = std::min(next, due[k]);
                continue;
            }
            // Someone else on the wire: wait until it has been quiet a while.
            if (now < lastByte + kQuietBeforePoll) {
                // A meter's reply moves lastByte too, so after one the next due record waits for a
                // later round.
                next = std::min(next, lastByte + kQuietBeforePoll);
                continue;
            }
            Poll(k, record);
            // Counted from the end of the poll, so slow answers never pile up: a 1 s period with a
            // 300 ms poll gives one about every 1.3 s.
            due[k] = Clock::now() + std::chrono::seconds(record.period);
            next = std::min(next, due[k]);
        }
        if (!Listen(next)) break;
    }
}

MeasurementBus::MeasurementBus(Panel& panel, const std::vector<std::string>& linkPaths,
                               std::function<void(const std::string&)> output)
    : impl_(std::make_unique<Impl>(panel)) {
    Impl& d = *impl_;
    d.output = std::move(output);
    d.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.wake < 0) throw SystemError("eventfd");
    const PanelComm comm = BusSettingsOf(panel).comm;
    for (const std::string& path : linkPaths) {
        auto drop = std::make_unique<LineDevice>();
        drop->OpenPty(path, comm);
        d.drops.push_back(std::move(drop));
    }
    // Started once all drops exist, because the thread walks the list without a lock. Impl lives
    // on the heap, so the captured reference stays valid until the destructor has joined.
    d.thread = std::thread([&d] { d.Run(); });
}

MeasurementBus::~MeasurementBus() {
    // Set before the wake-up, so the thread finds it whichever it notices first; the links go only
    // after the join.
    impl_->stopping = true;
    const std::uint64_t one = 1;
    if (write(impl_->wake, &one, sizeof one) < 0) {
        // The thread ends at its next look all the same.
    }
    if (impl_->thread.joinable()) impl_->thread.join();
    for (auto& drop : impl_->drops)
        drop->RemoveLink();
}

std::vector<std::string> MeasurementBus::Paths() const {
    std::vector<std::string> out;
    for (const auto& drop : impl_->drops)
        out.push_back(drop->path);
    return out;
}

std::size_t MeasurementBus::Polls() const {
    return impl_->polls;
}

}  // namespace hb27::sim
