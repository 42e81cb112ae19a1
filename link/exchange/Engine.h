#pragma once
// Transactions at the speed of the wire, beside the screens' fixed waits: a transaction is done
// as soon as the whole reply is in (its expected length, or the 5 bytes of an exception reply),
// else after a response time-out: the wire time of request and reply at the line's format and
// speed plus an answer budget, by default the screens' longest fixed wait (1 s), so that a panel
// every screen reads is never too slow for the engine, while a quick one costs only its wire
// time. A request unanswered by then is listened for a grace period more (the answer budget
// again) before anything else goes out: Modbus RTU has no transaction id, so an answer that came
// after a retry or the next request was sent would be taken for theirs. A reply in the grace is
// taken, marked late, and noted in the link's journal (the panel is slow). Before every request the
// line must have been silent for 3.5 characters: whatever came meanwhile (a late reply of an
// earlier exchange or process) is drained and shown as stray bytes, never taken as the reply. A
// reply is taken only when its address, function, byte count (for a write: first register and
// count) and CRC answer the request. A missing reply or a bad CRC is retried; an exception, a short
// reply or a reply from another address is not. Frames, checks and the bounds-safe store are the
// screens' own (Frames.h); the port is the link's (SerialLine.h).
//
//   hb27::Link link;                          // settings (port, format, speed, address), image
//   if (!hb27::EnsurePortOpen(link)) ...      // the engine never opens the port itself
//   hb27::Engine engine(link);
//   engine.options.answerBudget = 300ms;      // default 1 s; retries default 1
//   EngineResult r = engine.Read({4300, 50}); // stored into link.image when r.status == Stored
//   r = engine.Write({4025, 4});              // sends link.image's cells, Stored when confirmed
//   r = engine.Write({4025, 4}, values);      // sends another image's cells; once confirmed,
//                                             // link.image takes them (the panel holds them)
//   r.status: Stored, Exception (r.exceptionCode), NoAnswer, BadCrc, WrongAddress, Short,
//             NotOpen; r.attempts, r.elapsed.  Describe(r, words) gives it in words.
//
// One engine per link and thread; it keeps no state: the time the line last carried a byte is
// the link's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/panel/Blocks.h"
#include "link/panel/RegisterImage.h"
#include "link/panel/ScreenExchanges.h"
#include "link/transport/PortDiagnosis.h"
#include "link/words/FrameWords.h"

namespace hb27 {

struct Link;

enum class EngineStatus {
    Stored,        // a good reply: a read's values are in the image, a write was confirmed
    Exception,     // the panel refused: exceptionCode says why
    NoAnswer,      // not a byte within the response time-out
    BadCrc,        // a whole reply that fails its CRC, or one that does not answer the request
    WrongAddress,  // a whole reply from another address
    Short,         // part of a reply, and no more within the time-out
    NotOpen,       // the port is not open: nothing was sent
};

struct EngineResult {
    EngineStatus status = EngineStatus::NotOpen;
    int exceptionCode = 0;  // with Exception
    // With NoAnswer through a Modbus TCP gateway: its own exception, 0x0A (no path to the
    // panel) or 0x0B (the panel did not answer it); 0 otherwise.
    int gatewayException = 0;
    int attempts = 0;                      // requests sent
    std::chrono::microseconds elapsed{0};  // from the first request to the end
    // From the last request to the last byte of what came (0 when nothing came).
    std::chrono::milliseconds answeredAfter{0};
    // The reply came after the response time-out, while the engine listened on for a late answer
    // before sending anything else: the panel is slower than the answer budget.
    bool late = false;
    // Why, as facts, when the line was lost under the exchange or the port was not open
    // (ConnectionLost: the server closed the connection), or when the far end looked like
    // another kind of port than its name says (LooksTelnet); Kind::None otherwise.
    PortDiagnosis port{};

    bool Ok() const { return status == EngineStatus::Stored; }
};

struct EngineOptions {
    // Time the panel may take to answer, beyond the wire time of request and reply. The wait
    // ends as soon as the whole reply is in.
    // By default the link's (the screens' longest fixed wait, 1 s, unless the user set another).
    std::chrono::milliseconds answerBudget{kLongestScreenWaitMs};
    // Further attempts after no answer or a bad CRC. A retry goes out only once the first
    // request's late answer can no longer come (see lateGrace).
    int retries = 1;
    // How long a request without an answer within its time-out is still listened for before
    // anything else is sent: a reply then is that request's late answer and is taken. Negative:
    // as long as the answer budget.
    std::chrono::milliseconds lateGrace{-1};
    // For probes: silent once no byte has come within the request's wire time plus the answer
    // budget, without waiting for the reply's wire time as well.
    bool firstByteDeadline = false;
    // When set and raised (e.g. by a signal handler), waits end early with NoAnswer.
    const std::atomic<bool>* cancel = nullptr;
    // The name the line is held under, shown to whoever has to wait for it.
    std::string owner = "hb27ctl";
    // Told, on the engine's thread, when an exchange must first wait for another holder of the
    // line (e.g. the clock's full-minute write); the holder's name.
    std::function<void(const std::string& holder)> lineWaiting;
    // Where a read's values go; none: link.image. A window that polls keeps its values apart
    // from the image the screens show.
    RegisterImage* store = nullptr;
};

// A read of another device than the panel on the line (a slave meter on the panel's measurement
// bus): `count` values from `first` at address `slave`, `width` bytes each (ValueWidth of the
// kind the panel reads them as), answered by function 3.
struct DeviceRead {
    std::uint8_t slave = 1;
    std::uint16_t first = 0;
    std::uint16_t count = 1;
    int width = 2;
};

class Engine {
public:
    // Takes the link's answer budget.
    explicit Engine(Link& link);

    EngineOptions options;

    Link& link() const { return link_; }

    // Reads the range into link.image (bounds-safe, as the screens store).
    EngineResult Read(RegisterRange range);
    // Writes the range from link.image.
    EngineResult Write(RegisterRange range);
    // Writes the range from `values`; once the panel has confirmed it, link.image takes the
    // range's values too. Until then link.image keeps what the panel held.
    EngineResult Write(RegisterRange range, const RegisterImage& values);
    // Reads from another device as the panel would: the request and its checks are the same,
    // at link.settings' line, but to read.slave, and the reply's data bytes go to `data`
    // (Stored) instead of an image. Nothing is stored in link.image or marked known.
    EngineResult ReadDevice(const DeviceRead& read, std::vector<std::uint8_t>& data);

    // Time `bytes` characters take on the wire at the link's format and speed.
    std::chrono::microseconds WireTime(int bytes) const;
    // 3.5 characters at the link's format and speed.
    std::chrono::microseconds FrameGap() const;
    // The response time-out of a request of requestBytes answered by replyBytes.
    std::chrono::microseconds ResponseTimeout(int requestBytes, int replyBytes) const;

private:
    enum class Kind { Read, Write };
    // One exchange's shape: to the panel (data null) or to another device.
    struct Request {
        Kind kind;
        RegisterRange range;
        const RegisterImage& values;
        std::uint8_t slave;
        int replyBytes;
        std::vector<std::uint8_t>* data = nullptr;
    };
    EngineResult Run(Kind kind, RegisterRange range, const RegisterImage& values);
    EngineResult Run(const Request& request);
    // One request and its reply; `sentAt` tells when the request went out. `unansweredSince`:
    // when an earlier attempt of the same exchange that went unanswered was sent (the epoch when
    // none was), so a reply taken now may have been that one's, and this request's own answer may
    // still come: the next request waits for it.
    EngineResult Once(const Request& request, std::chrono::steady_clock::time_point unansweredSince,
                      std::chrono::steady_clock::time_point& sentAt);
    std::chrono::milliseconds Grace() const;
    // What the `got` bytes of rx are to the request (the status; the exception's code), a good
    // one stored or handed back.
    void Judge(const Request& request, const std::uint8_t* rx, int got, int expected,
               EngineResult& result);
    // A good read reply (rx bytes 0..lastIndex) into options.store or the image, marked known
    // there.
    void StoreRead(RegisterRange range, int lastIndex);
    // Hands the exchange just made to the link's observer (the monitor, --trace).
    void Trace(std::chrono::steady_clock::time_point sentAt, int got, int expected);
    bool Cancelled() const;

    Link& link_;
};

// The outcome in words, written once for the windows and hb27ctl: "correcto", "sin respuesta",
// "rechazado por el panel (excepción 2: dirección de registro no válida)", ... as written, or in
// the run's language through `words` (the exception's words are the monitor's).
// A line lost because the server closed the connection is told as that, whatever the status;
// a raw TCP port that answered in Telnet adds that it looks like an RFC 2217 one.
std::string Describe(const EngineResult& result, const FrameWords& words = {});
// The status alone in words.
std::string DescribeStatus(const EngineResult& result, const FrameWords& words = {});

}  // namespace hb27
