#include "link/exchange/Engine.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "link/exchange/FrameDecode.h"
#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "link/modbus/ModbusCodes.h"
#include "link/transport/LineTiming.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kWriteReplyBytes = 8;
constexpr int kExceptionReplyBytes = 5;
// Longest single wait, so that a cancel is noticed soon.
constexpr microseconds kPollSlice{50000};

int ReplyBytes(bool write, RegisterRange range) {
    if (write) return kWriteReplyBytes;
    return 5 + range.Width() * range.count;
}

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
        default:
            return Outcome::Rejected;
    }
}

// What has come of a reply so far.
struct Reception {
    std::uint8_t* rx;
    int expected;
    int got = 0;
};

// Reads what comes into `in` until the reply is whole, the port fails, a gateway says the panel
// did not answer, or the time is up: `firstEnd` while nothing came, `end` once something did.
void Receive(Link& link, Reception& in, Clock::time_point firstEnd, Clock::time_point end,
             const std::function<bool()>& cancelled) {
    while (in.got < in.expected && link.portOpen()) {
        const auto now = Clock::now();
        const auto until = in.got == 0 ? firstEnd : end;
        if (now >= until || cancelled()) return;
        const auto left = std::min<microseconds>(
            std::chrono::duration_cast<microseconds>(until - now) + microseconds(1), kPollSlice);
        if (!WaitForBytes(link, left)) continue;
        const std::size_t room = std::min<std::size_t>(
            static_cast<std::size_t>(in.expected - in.got), ModbusPort::kBufferSize - in.got);
        const int n = ReadBytes(link, in.rx + in.got, room);
        if (n > 0) {
            in.got += n;
            link.lastActivity = Clock::now();
            // An exception reply is shorter than any other: its function code says so.
            if (in.got >= 2 && IsExceptionReply(in.rx[1])) in.expected = kExceptionReplyBytes;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        // A gateway that says the panel did not answer it ends the wait: no answer.
        if (in.got == 0 && link.port.gatewayException != 0) return;
    }
}

// Why an exchange failed, as far as the port knows: the line lost or never opened, or a far end
// that looks like another kind of port.
PortDiagnosis PortFacts(const Link& link) {
    const ModbusPort& port = link.port;
    if (!port.isOpen()) {
        const int error = port.lastOpenError != 0 ? port.lastOpenError : port.lostError;
        if (error != 0) return DiagnosePort(port.lastOpenPath, error);
    } else if (port.lineWarning != 0) {
        return DiagnosePort(port.lastOpenPath, port.lineWarning);
    }
    return {};
}

}  // namespace

Engine::Engine(Link& link) : link_(link) {
    options.answerBudget = link.answerBudget;
}

microseconds Engine::WireTime(int bytes) const {
    return LineTiming::Of(link_.settings).Bytes(bytes);
}

microseconds Engine::FrameGap() const {
    return LineTiming::Of(link_.settings).FrameGap();
}

microseconds Engine::ResponseTimeout(int requestBytes, int replyBytes) const {
    return WireTime(requestBytes) + WireTime(replyBytes) + options.answerBudget +
           NetworkAllowance(link_);
}

bool Engine::Cancelled() const {
    return options.cancel && options.cancel->load();
}

EngineResult Engine::Read(RegisterRange range) {
    return Run(Kind::Read, range, link_.image);
}
EngineResult Engine::Write(RegisterRange range) {
    return Run(Kind::Write, range, link_.image);
}
EngineResult Engine::Write(RegisterRange range, const RegisterImage& values) {
    return Run(Kind::Write, range, values);
}

EngineResult Engine::ReadDevice(const DeviceRead& read, std::vector<std::uint8_t>& data) {
    data.clear();
    return Run({Kind::Read,
                {read.first, read.count},
                link_.image,
                read.slave,
                5 + read.width * read.count,
                &data});
}

EngineResult Engine::Run(Kind kind, RegisterRange range, const RegisterImage& values) {
    return Run(
        {kind, range, values, link_.settings.slaveAddress, ReplyBytes(kind == Kind::Write, range)});
}

EngineResult Engine::Run(const Request& request) {
    const Kind kind = request.kind;
    LineHold hold(link_.owner, options.owner, options.lineWaiting);
    const auto start = Clock::now();
    EngineResult result;
    const int tries = 1 + std::max(0, options.retries);
    Clock::time_point unansweredSince{};
    for (int attempt = 0; attempt < tries; ++attempt) {
        Clock::time_point sentAt{};
        result = Once(request, unansweredSince, sentAt);
        if (result.status == EngineStatus::NotOpen) break;
        result.attempts = attempt + 1;
        if (result.status == EngineStatus::NoAnswer && unansweredSince == Clock::time_point{})
            unansweredSince = sentAt;
        const bool again =
            result.status == EngineStatus::NoAnswer || result.status == EngineStatus::BadCrc;
        if (!again || Cancelled()) break;
    }
    result.elapsed = std::chrono::duration_cast<microseconds>(Clock::now() - start);
    if (!result.Ok()) result.port = PortFacts(link_);
    // The journal tells the operator of the panel; another device's read is the caller's to tell.
    if (!request.data) RecordOutcome(link_, OutcomeOf(kind == Kind::Write, result.status));
    return result;
}

std::chrono::milliseconds Engine::Grace() const {
    return options.lateGrace.count() >= 0 ? options.lateGrace : options.answerBudget;
}

EngineResult Engine::Once(const Request& request, Clock::time_point unansweredSince,
                          Clock::time_point& sentAt) {
    EngineResult result;
    ModbusPort& port = link_.port;
    if (!link_.portOpen()) return result;  // NotOpen

    const auto& [kind, range, values, slave, replyBytes, data] = request;
    const bool write = kind == Kind::Write;
    AwaitQuietLine(link_);

    const int length =
        write ? BuildWriteRequest(port.txBuffer, values, slave, range.first, range.count)
              : BuildReadRequest(port.txBuffer, slave, range.first, range.count);
    sentAt = Clock::now();
    SendRequest(link_, static_cast<std::size_t>(length));
    link_.lastActivity = Clock::now();

    Reception in{port.rxBuffer.data(), replyBytes};
    const auto allowance = NetworkAllowance(link_);
    const auto deadline =
        sentAt + WireTime(length) + WireTime(in.expected) + options.answerBudget + allowance;
    const auto firstByteDeadline = sentAt + WireTime(length) + options.answerBudget + allowance;
    const auto cancelled = [this] { return Cancelled(); };
    Receive(link_, in, options.firstByteDeadline ? firstByteDeadline : deadline, deadline,
            cancelled);
    // Nothing else goes out while this request's answer may still come: listen on for it.
    const auto timedOut = in.got == 0 && options.firstByteDeadline ? firstByteDeadline : deadline;
    const auto lateEnd = timedOut + Grace();
    if (in.got < in.expected && link_.portOpen() && port.gatewayException == 0 && !Cancelled()) {
        Receive(link_, in, lateEnd, lateEnd + WireTime(in.expected), cancelled);
        result.late = in.got >= in.expected;
    }
    if (in.got > 0)
        result.answeredAfter =
            std::chrono::duration_cast<std::chrono::milliseconds>(link_.lastActivity - sentAt);
    if (result.late)
        link_.journal.NoteLateAnswer(
            static_cast<int>(result.answeredAfter.count()),
            static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(timedOut - sentAt).count()));
    // A reply after an unanswered attempt may have been that attempt's, from a panel as slow as
    // that: this request's own answer may follow as late again.
    if (in.got > 0 && unansweredSince != Clock::time_point{}) {
        const auto repliedAt = link_.lastActivity;
        link_.answerMayComeUntil = std::max({link_.answerMayComeUntil, lateEnd,
                                             repliedAt + (repliedAt - unansweredSince) + Grace()});
    }

    Judge(request, in.rx, in.got, in.expected, result);
    if (link_.observer) Trace(sentAt, in.got, in.expected);
    return result;
}

void Engine::Judge(const Request& request, const std::uint8_t* rx, int got, int expected,
                   EngineResult& result) {
    const auto& [kind, range, values, slave, replyBytes, data] = request;
    const bool write = kind == Kind::Write;
    const ModbusPort& port = link_.port;
    if (got == 0) {
        result.status = EngineStatus::NoAnswer;
        result.gatewayException = port.gatewayException;
    } else if (got < expected) {
        result.status = EngineStatus::Short;
    } else if (rx[0] != slave) {
        result.status = EngineStatus::WrongAddress;
    } else if (!CrcGood(rx, static_cast<std::size_t>(expected))) {
        result.status = EngineStatus::BadCrc;
    } else if (rx[1] == ExceptionReplyOf(write ? kWriteMultipleRegisters : kReadHoldingRegisters)) {
        result.status = EngineStatus::Exception;
        result.exceptionCode = rx[2];
    } else if (!write && rx[1] == kReadHoldingRegisters && rx[2] == expected - 5) {
        if (data)  // another device's values: handed back as they came
            data->assign(rx + 3, rx + expected - 2);
        else
            StoreRead(range, expected - 1);
        result.status = EngineStatus::Stored;
    } else if (write && rx[1] == kWriteMultipleRegisters && Word(rx + 2) == range.first &&
               Word(rx + 4) == range.count) {
        // The panel holds the values now, and so does the image.
        if (&values != &link_.image)
            for (int reg = range.first; reg < range.first + range.count; ++reg)
                link_.image[reg] = values[reg];
        link_.journal.MarkKnown(range.first, range.count);
        result.status = EngineStatus::Stored;
    } else {
        result.status = EngineStatus::BadCrc;  // a good frame, but no answer to this request
    }
}

void Engine::StoreRead(RegisterRange range, int lastIndex) {
    StoreReadReply(options.store ? *options.store : link_.image, link_.port.rxBuffer, range.first,
                   lastIndex);
    if (!options.store) link_.journal.MarkKnown(range.first, range.count);
}

void Engine::Trace(Clock::time_point sentAt, int got, int expected) {
    // Told after the exchange, as the screens' transactions tell it: request, then the reply or
    // what there was of it.
    FrameRecord request = RequestRecord(link_);
    request.time -=
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Clock::now() - sentAt);
    link_.observer->FrameSeen(request);
    FrameRecord reply = RequestRecord(link_);
    reply.direction = got >= expected ? FrameDirection::Reply : FrameDirection::Missing;
    const auto& rx = link_.port.rxBuffer;
    reply.bytes.assign(rx.begin(), rx.begin() + std::clamp(got, 0, static_cast<int>(rx.size())));
    // A missing reply: the whole wait, which ended just now.
    const auto looked = got >= expected ? link_.lastActivity : Clock::now();
    reply.afterMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(looked - sentAt).count());
    reply.complete = got >= expected;
    reply.expectedLength = expected;
    reply.waitingBytes = got;
    if (const int error = GatewayErrorOf(got == 0 ? link_.port.gatewayException : 0))
        reply.port = DiagnosePort(link_.port.lastOpenPath, error);
    link_.observer->FrameSeen(reply);
}

std::string Describe(const EngineResult& result, const FrameWords& w) {
    if (!result.Ok() && result.port.kind == PortDiagnosis::Kind::ConnectionLost)
        return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "el servidor cerró la conexión"));
    std::string text = DescribeStatus(result, w);
    if (!result.Ok() && result.port.kind == PortDiagnosis::Kind::LooksTelnet)
        text += w(QT_TRANSLATE_NOOP("hb27::FrameWords",
                                    " (parece un puerto Telnet/RFC 2217: use rfc2217://)"));
    return text;
}

std::string DescribeStatus(const EngineResult& result, const FrameWords& w) {
    switch (result.status) {
        case EngineStatus::Stored:
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "correcto"));
        case EngineStatus::NoAnswer:
            if (result.gatewayException == 0x0A)
                return w(QT_TRANSLATE_NOOP(
                    "hb27::FrameWords", "sin respuesta (la pasarela no encuentra ruta al panel)"));
            if (result.gatewayException == 0x0B)
                return w(QT_TRANSLATE_NOOP("hb27::FrameWords",
                                           "sin respuesta (el panel no respondió a la pasarela)"));
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "sin respuesta"));
        case EngineStatus::BadCrc:
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "respuesta dañada (CRC incorrecto)"));
        case EngineStatus::WrongAddress:
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "respuesta de otra dirección"));
        case EngineStatus::Short:
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "respuesta incompleta"));
        case EngineStatus::NotOpen:
            return w(QT_TRANSLATE_NOOP("hb27::FrameWords", "el puerto no está abierto"));
        case EngineStatus::Exception:
            break;
    }
    const std::string code = std::to_string(result.exceptionCode);
    // A code the panel does not use has no words of its own.
    if (!FindException(result.exceptionCode))
        return FillWords(
            w(QT_TRANSLATE_NOOP("hb27::FrameWords", "rechazado por el panel (excepción %1)")),
            {code});
    return FillWords(
        w(QT_TRANSLATE_NOOP("hb27::FrameWords", "rechazado por el panel (excepción %1: %2)")),
        {code, ExceptionName(result.exceptionCode, w)});
}

}  // namespace hb27
