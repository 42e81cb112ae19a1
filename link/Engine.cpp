/*
 * Carries out one Modbus read or write at a time on a link's serial port. Read and Write both go
 * through Run, which holds the line, repeats Once where a retry makes sense and records the final
 * outcome. Once waits for a quiet line, sends the request, collects the reply until its length or
 * a deadline is reached, and checks it before anything enters the link's image. lastActivity_
 * carries the time of the last traffic from one exchange to the next, so that the silence between
 * frames is kept.
 */
#include "Engine.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "FrameTrace.h"
#include "Modbus.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// Address, function, first register and count (two bytes each), and two bytes of CRC.
constexpr int kWriteReplyBytes = 8;
// Address, function, exception code and two bytes of CRC.
constexpr int kExceptionReplyBytes = 5;
// Longest single wait, so that a cancel is noticed soon.
constexpr microseconds kPollSlice{50000};

// The 5 bytes around the data are address, function, byte count and CRC. 4006 x16 gives 5 + 2 x 16
// = 37, and the wide 7610 x8 gives 5 + 4 x 8 = 37 as well.
int ReplyBytes(bool write, RegisterRange range) {
    if (write) return kWriteReplyBytes;
    return 5 + (range.Wide() ? 4 : 2) * range.count;
}

// Waits up to `timeout` for bytes on fd; true when some are waiting.
bool WaitReadable(int fd, microseconds timeout) {
    // ppoll refuses a negative time, so a deadline already past becomes a plain look without
    // waiting.
    if (timeout < microseconds::zero()) timeout = microseconds::zero();
    const timespec ts{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000) * 1000};
    pollfd p{fd, POLLIN, 0};
    const int n = ppoll(&p, 1, &ts, nullptr);
    // False also covers a signal that cut the wait short and an error without data, so callers
    // must check their own deadline again.
    return n > 0 && (p.revents & POLLIN);
}

// The CRC is the frame's last two bytes, put together with the first one received as the high
// byte. The length must be that of the whole frame.
bool CrcGood(const std::uint8_t* bytes, int length) {
    const std::uint16_t received =
        static_cast<std::uint16_t>(bytes[length - 2] << 8 | bytes[length - 1]);
    return ModbusCrc16(static_cast<std::size_t>(length - 3), bytes) == received;
}

// Registers travel high byte first: 0x1D 0x4C is 7500.
std::uint16_t Word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The engine's result as the operator's status line tells it.
Outcome OutcomeOf(bool write, EngineStatus status) {
    switch (status) {
        case EngineStatus::Stored:
            return write ? Outcome::Written : Outcome::Read;
        case EngineStatus::NoAnswer:
        case EngineStatus::Short:
            return Outcome::Missing;
        case EngineStatus::NotOpen:
            return Outcome::NoPort;
        // A bad CRC, a wrong address and an exception all end here: something came back, but it
        // was no valid acceptance.
        default:
            return Outcome::Rejected;
    }
}

}  // namespace

Engine::Engine(Link& link) : link_(link) {}

// Rounded up, so a wait is not shorter than the transmission: 8 characters of 10 bits at 9600 baud
// take 8333.3 µs and give 8334. A speed index outside the table uses its first entry.
microseconds Engine::WireTime(int bytes) const {
    const std::uint8_t b = link_.settings.baudIndex;
    const long long baud = BaudRates[b < BaudRates.size() ? b : 0];
    const long long bits =
        static_cast<long long>(BitsPerCharacter(link_.settings.frameFormatIndex));
    return microseconds((bits * bytes * 1000000 + baud - 1) / baud);
}

microseconds Engine::FrameGap() const {
    const std::uint8_t b = link_.settings.baudIndex;
    const long long baud = BaudRates[b < BaudRates.size() ? b : 0];
    const long long bits = BitsPerCharacter(link_.settings.frameFormatIndex);
    // 3500000 is 3.5 characters in millionths, the silence Modbus RTU puts between frames. With 10
    // bits at 9600 baud that is 3646 µs.
    return microseconds((bits * 3500000 + baud - 1) / baud);
}

microseconds Engine::ResponseTimeout(int requestBytes, int replyBytes) const {
    return WireTime(requestBytes) + WireTime(replyBytes) + options.answerBudget;
}

bool Engine::Cancelled() const {
    return options.cancel && options.cancel->load();
}

EngineResult Engine::Read(RegisterRange range) {
    return Run(Kind::Read, range);
}
EngineResult Engine::Write(RegisterRange range) {
    return Run(Kind::Write, range);
}

EngineResult Engine::Run(Kind kind, RegisterRange range) {
    // Held over all the tries, so the line is not given up between a request and its repetition.
    // The clock starts after this, so time spent getting the line is not part of elapsed.
    LineHold hold(link_.line, options.owner, options.lineWaiting);
    const auto start = Clock::now();
    EngineResult result;
    // retries counts the repetitions: 1 allows two tries, and a negative number still allows one.
    const int tries = 1 + std::max(0, options.retries);
    for (int attempt = 0; attempt < tries; ++attempt) {
        result = Once(kind, range);
        // Leaves before attempts is set, since nothing was sent.
        if (result.status == EngineStatus::NotOpen) break;
        result.attempts = attempt + 1;
        // Silence and a garbled reply may pass on a second try. An exception is the panel's answer
        // and is not asked for again; short replies and wrong addresses are not repeated either.
        const bool again =
            result.status == EngineStatus::NoAnswer || result.status == EngineStatus::BadCrc;
        if (!again || Cancelled()) break;
    }
    result.elapsed = std::chrono::duration_cast<microseconds>(Clock::now() - start);
    RecordOutcome(link_, OutcomeOf(kind == Kind::Write, result.status));
    return result;
}

// Empties the port and returns once the line has been quiet for a frame gap since the last
// traffic. Bytes left from before would otherwise be taken for the start of the next reply.
void Engine::AwaitSilence() {
    ModbusPort& port = link_.port;
    const microseconds gap = FrameGap();
    std::uint8_t sink[64];
    for (;;) {
        // Whatever is waiting belongs to no request of ours: stray bytes, a late reply.
        bool drained = false;
        std::vector<std::uint8_t> stray;
        while (PendingBytes(link_) > 0) {
            const ssize_t n = read(port.handle, sink, sizeof sink);
            if (n <= 0) break;
            drained = true;
            if (link_.observer) stray.insert(stray.end(), sink, sink + n);
        }
        const auto now = Clock::now();
        // Drained bytes are traffic too, so the silence is counted anew from here.
        if (drained) lastActivity_ = now;
        if (!stray.empty()) {
            FrameRecord r = RequestRecord(link_);
            r.direction = FrameDirection::Stray;
            r.bytes = std::move(stray);
            link_.observer->FrameSeen(r);
        }
        const auto quietUntil = lastActivity_ + gap;
        if (now >= quietUntil) return;
        if (!WaitReadable(port.handle,
                          std::chrono::duration_cast<microseconds>(quietUntil - now))) {
            // The wait can end a little early or be interrupted; if the gap is not over, the loop
            // goes round again.
            if (Clock::now() >= quietUntil) return;
        }
    }
}

EngineResult Engine::Once(Kind kind, RegisterRange range) {
    EngineResult result;
    ModbusPort& port = link_.port;
    if (!link_.portOpen()) return result;  // NotOpen

    const bool write = kind == Kind::Write;
    const std::uint8_t slave = link_.settings.slaveAddress;
    // Must come before sending: draining the port afterwards could swallow the reply.
    AwaitSilence();

    const int length =
        write ? BuildWriteRequest(port.txBuffer, link_.image, slave, range.first, range.count)
              : BuildReadRequest(port.txBuffer, slave, range.first, range.count);
    const auto sentAt = Clock::now();
    SendRequest(link_, static_cast<std::size_t>(length));
    lastActivity_ = Clock::now();

    int expected = ReplyBytes(write, range);
    // Both deadlines count from before the send, so they include the request's own time on the
    // wire. The first-byte deadline leaves out the reply's time, which gives up sooner on a silent
    // panel.
    const auto deadline = sentAt + WireTime(length) + WireTime(expected) + options.answerBudget;
    const auto firstByteDeadline = sentAt + WireTime(length) + options.answerBudget;
    std::uint8_t* rx = port.rxBuffer.data();
    int got = 0;
    while (got < expected) {
        const auto now = Clock::now();
        const auto end = (got == 0 && options.firstByteDeadline) ? firstByteDeadline : deadline;
        if (now >= end || Cancelled()) break;
        // The cast cuts off fractions of a microsecond; the added one keeps the last wait from
        // becoming zero and spinning until the deadline.
        const auto left = std::min<microseconds>(
            std::chrono::duration_cast<microseconds>(end - now) + microseconds(1), kPollSlice);
        if (!WaitReadable(port.handle, left)) continue;
        // Reads no further than the expected reply; bytes beyond it stay in the port for the next
        // AwaitSilence to drain.
        const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(expected - got),
                                                       ModbusPort::kBufferSize - got);
        const ssize_t n = read(port.handle, rx + got, room);
        if (n > 0) {
            got += static_cast<int>(n);
            lastActivity_ = Clock::now();
            // An exception reply is shorter than any other: its function code says so.
            if (got >= 2 && (rx[1] & 0x80)) expected = kExceptionReplyBytes;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // A real read error ends the wait at once; what had arrived is judged below as no
            // answer or a short one.
            break;
        }
    }

    // The order decides the verdict. Length comes first, because the CRC is looked for at the
    // expected end, and the address comes before the CRC, so another first byte gives WrongAddress
    // whatever the CRC says.
    if (got == 0) {
        result.status = EngineStatus::NoAnswer;
    } else if (got < expected) {
        result.status = EngineStatus::Short;
    } else if (rx[0] != slave) {
        result.status = EngineStatus::WrongAddress;
    } else if (!CrcGood(rx, expected)) {
        result.status = EngineStatus::BadCrc;
    } else if (rx[1] == ((write ? 16 : 3) | 0x80)) {
        result.status = EngineStatus::Exception;
        result.exceptionCode = rx[2];
    } else if (!write && rx[1] == 3 && rx[2] == expected - 5) {
        // The image changes only here, once length, address, CRC, function and byte count all
        // agree; after any other outcome it keeps its former values.
        StoreReadReply(link_.image, port.rxBuffer, range.first, expected - 1);
        result.status = EngineStatus::Stored;
    } else if (write && rx[1] == 16 && Word(rx + 2) == range.first && Word(rx + 4) == range.count) {
        result.status = EngineStatus::Stored;
    } else {
        result.status = EngineStatus::BadCrc;  // a good frame, but no answer to this request
    }
    if (link_.observer) Trace(sentAt, got, expected);
    return result;
}

// Needs an observer, which the caller checks, and reads the reply from the receive buffer, so it
// must run before the next exchange overwrites it.
void Engine::Trace(Clock::time_point sentAt, int got, int expected) {
    // Told after the exchange, as the screens' transactions tell it: request, then the reply or
    // what there was of it.
    FrameRecord request = RequestRecord(link_);
    // The record is made after the exchange, so its time is moved back by what has passed since
    // the sending.
    request.time -=
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Clock::now() - sentAt);
    link_.observer->FrameSeen(request);
    FrameRecord reply = RequestRecord(link_);
    // Reply means that enough bytes came, not that they were good: a full-length frame with a bad
    // CRC is told as a reply too.
    reply.direction = got >= expected ? FrameDirection::Reply : FrameDirection::Missing;
    const auto& rx = link_.port.rxBuffer;
    reply.bytes.assign(rx.begin(), rx.begin() + std::clamp(got, 0, static_cast<int>(rx.size())));
    // A missing reply: the whole wait, which ended just now.
    const auto looked = got >= expected ? lastActivity_ : Clock::now();
    reply.afterMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(looked - sentAt).count());
    reply.complete = got >= expected;
    reply.expectedLength = expected;
    reply.waitingBytes = got;
    link_.observer->FrameSeen(reply);
}

std::string Describe(const EngineResult& result) {
    switch (result.status) {
        case EngineStatus::Stored:
            return "done";
        case EngineStatus::NoAnswer:
            return "no answer";
        case EngineStatus::BadCrc:
            return "a garbled reply (bad CRC)";
        case EngineStatus::WrongAddress:
            return "a reply from another address";
        case EngineStatus::Short:
            return "a reply cut short";
        case EngineStatus::NotOpen:
            return "the port is not open";
        case EngineStatus::Exception:
            // Leaves the switch to build the text with the code, such as "refused by the panel
            // (exception 2, illegal data address)". A code without words ends after its number.
            break;
    }
    std::string text = "refused by the panel (exception " + std::to_string(result.exceptionCode);
    switch (result.exceptionCode) {
        case 1:
            return text + ", illegal function)";
        case 2:
            return text + ", illegal data address)";
        case 3:
            return text + ", illegal data value)";
        case 4:
            return text + ", device failure)";
        case 6:
            return text + ", device busy)";
        default:
            return text + ")";
    }
}

}  // namespace hb27
