// Listening to the bus, and the frames in what was heard.

#include "link/exchange/BusListening.h"

#include <algorithm>
#include <cerrno>

#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "link/modbus/Frames.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;

// A pty or an adapter hands a frame over in pieces a little apart: never split closer than this.
constexpr std::chrono::microseconds kLeastGap{3000};

// Shows a burst to the observer as a stray frame. The bytes are copied, because the caller still
// moves the burst into its result afterwards.
void Tell(Link& link, const HeardBurst& burst) {
    if (link.observer == nullptr || burst.bytes.empty()) return;
    FrameRecord r = Stamped(link, FrameDirection::Stray);
    r.bytes = burst.bytes;
    link.observer->FrameSeen(r);
}

// The bounds test must stay ahead of CrcGood, which would otherwise read past the end of b. Four
// bytes are the least a frame can have: address, function and two of CRC.
bool Good(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t length) {
    return at + length <= b.size() && length >= 4 && CrcGood(b.data() + at, length);
}

void AddOnce(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

// Collects what arrives until the duration is over, the port closes, a read fails or cancel is
// set. Bytes belong to one burst as long as less than `gap` passes between reads; with a gap of 3
// ms, pieces read 2 ms apart are joined. Whatever was heard before an early end is still returned.
std::vector<HeardBurst> ListenToBus(Link& link, std::chrono::milliseconds duration,
                                    const std::atomic<bool>* cancel) {
    std::vector<HeardBurst> bursts;
    const auto gap = std::max(QuietGap(link.settings), kLeastGap);
    const auto end = Clock::now() + duration;
    HeardBurst current;
    Clock::time_point last{};
    std::uint8_t buffer[256];
    while (link.portOpen() && !(cancel && cancel->load())) {
        const auto now = Clock::now();
        // Tested before the end of the duration, so that a burst already finished is closed here;
        // one still running at the end is closed after the loop.
        if (!current.bytes.empty() && now - last >= gap) {
            Tell(link, current);
            bursts.push_back(std::move(current));
            current = {};
        }
        if (now >= end) break;
        // On a quiet line the wait is cut into 50 ms slices so that cancel is noticed soon. Within
        // a burst it is no longer than the gap, so that the burst's end is seen in time.
        const auto wait = std::min<std::chrono::microseconds>(
            std::chrono::duration_cast<std::chrono::microseconds>(end - now),
            current.bytes.empty() ? std::chrono::microseconds(50000) : gap);
        if (!WaitForBytes(link, wait)) continue;
        const int n = ReadBytes(link, buffer, sizeof buffer);
        if (n > 0) {
            if (current.bytes.empty()) current.at = Clock::now();
            current.bytes.insert(current.bytes.end(), buffer, buffer + n);
            // The gap is measured from the latest piece, while `at` keeps the time of the first.
            last = link.lastActivity = Clock::now();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    if (!current.bytes.empty()) {
        Tell(link, current);
        bursts.push_back(std::move(current));
    }
    return bursts;
}

// Slides over the bytes and takes a frame wherever an allowed length has a good CRC. A hit jumps
// past the frame, a miss moves on one byte: with 2 bytes of noise before an 8-byte frame, offsets
// 0 and 1 fail, 2 matches and the search resumes at 10.
std::vector<FoundFrame> FindFrames(const std::vector<std::uint8_t>& b) {
    std::vector<FoundFrame> frames;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        // The lengths its function's frames may have, a request's first.
        struct Shape {
            std::size_t length;
            bool request;
        };
        std::vector<Shape> shapes;
        if (const std::optional<FrameLengths> l = FrameLengthsOf(&b[at], b.size() - at)) {
            if (l->request) shapes.push_back({l->request, true});
            // When both lengths are equal only the request shape is kept, so such a reply is
            // reported as a request.
            if (l->reply && l->reply != l->request) shapes.push_back({l->reply, false});
        }
        bool found = false;
        for (const Shape& s : shapes) {
            // 247 is the highest Modbus device address; 0, the broadcast, passes.
            if (b[at] > 247 || !Good(b, at, s.length)) continue;
            frames.push_back(
                {{b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + s.length)},
                 s.request});
            at += s.length;
            found = true;
            break;
        }
        if (!found) ++at;
    }
    return frames;
}

std::vector<std::uint8_t> Inverted(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out(bytes.size());
    std::transform(bytes.begin(), bytes.end(), out.begin(),
                   [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
    return out;
}

// Sums up the bursts. Each is searched on its own, so a frame split across two bursts is not
// found.
BusTraffic JudgeTraffic(const std::vector<HeardBurst>& bursts) {
    BusTraffic t;
    for (const HeardBurst& burst : bursts) {
        t.bytes += static_cast<int>(burst.bytes.size());
        // The sample holds the first 16 bytes over all bursts: 10 from one and 6 from the next,
        // for example.
        for (std::size_t i = 0; i < burst.bytes.size() && t.sample.size() < 16; ++i)
            t.sample.push_back(burst.bytes[i]);
        const std::vector<FoundFrame> frames = FindFrames(burst.bytes);
        t.frames += static_cast<int>(frames.size());
        for (const FoundFrame& f : frames) {
            // Only requests tell who is polled and with which functions; replies count as frames
            // alone.
            if (!f.request) continue;
            ++t.requests;
            AddOnce(t.polled, f.address());
            AddOnce(t.functions, f.function());
        }
        // The flipped bytes are tried only when the burst holds no frame as heard, so a burst
        // never counts both ways.
        if (frames.empty())
            t.invertedFrames += static_cast<int>(FindFrames(Inverted(burst.bytes)).size());
    }
    return t;
}

}  // namespace hb27
