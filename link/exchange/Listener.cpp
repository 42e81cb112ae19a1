// Listening to the line: frames cut out of the bytes heard, paired and counted (Listener.h).

#include "link/exchange/Listener.h"

#include <algorithm>
#include <iterator>

#include "link/modbus/Frames.h"
#include "link/modbus/ModbusCodes.h"

namespace hb27 {
namespace {

using std::chrono::microseconds;

// Above 19200 baud a frame's silence is 1.75 ms rather than 3.5 characters.
constexpr microseconds kShortestGap{1750};
constexpr std::size_t kShortestFrame = 4;  // address, function, CRC

// A request and its reply under one function usually differ in length; GoodFrameAt learns which
// one it has from the length whose CRC holds.
enum class Shape { Request, Reply };

struct Candidate {
    std::size_t length;  // 0: the header is too short to tell
    Shape shape;
};

// The lengths a frame beginning with b (`have` bytes of it there) may have, the expected shape
// first. At most three.
std::size_t CandidatesOf(const std::uint8_t* b, std::size_t have, bool replyExpected,
                         Candidate out[3]) {
    const std::optional<FrameLengths> lengths = FrameLengthsOf(b, have);
    if (!lengths) return 0;
    // An exception exists only as a reply, so no request length is tried for it.
    if (IsExceptionReply(b[1])) {
        out[0] = {lengths->reply, Shape::Reply};
        return 1;
    }
    const Candidate request{lengths->request, Shape::Request}, reply{lengths->reply, Shape::Reply};
    // GoodFrameAt takes the first length with a good CRC, so the order decides when both fit. A
    // reply to function 6 repeats its request byte for byte, and only the pending request tells
    // the two apart.
    out[0] = replyExpected ? reply : request;
    out[1] = replyExpected ? request : reply;
    return 2;
}

// Big-endian word at `at`: 00 6B gives 107. When either byte is absent the result is -1, which no
// 16-bit value can equal.
int RequestWord(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.size() > at + 1 ? b[at] << 8 | b[at + 1] : -1;
}

}  // namespace

// ---- Counts

void HeardCounts::Count(const HeardFrame& frame) {
    switch (frame.kind) {
        case HeardKind::Request:
            ++polls;
            break;
        case HeardKind::Answer:
            ++answers;
            break;
        case HeardKind::Exception:
            ++exceptions[frame.exception];
            break;
        case HeardKind::NoAnswer:
            ++noAnswers;
            break;
        case HeardKind::Damaged:
            ++damaged;
            break;
        case HeardKind::Unpaired:
            ++unpaired;
            break;
        case HeardKind::Other:
            break;
    }
    // Set for paired replies alone, exceptions among them, so the times cover both kinds.
    if (frame.answerTime) answerTimes.push_back(*frame.answerTime);
}

int HeardCounts::ExceptionCount() const {
    int n = 0;
    for (const auto& [code, count] : exceptions)
        n += count;
    return n;
}

std::optional<ListenTime> HeardCounts::Shortest() const {
    if (answerTimes.empty()) return std::nullopt;
    return *std::min_element(answerTimes.begin(), answerTimes.end());
}

std::optional<ListenTime> HeardCounts::Median() const {
    if (answerTimes.empty()) return std::nullopt;
    std::vector<ListenTime> sorted = answerTimes;
    // Index (n - 1) / 2 picks the lower middle: 1 of 4 times, 2 of 5. An empty list has returned
    // already, so n - 1 cannot wrap. The partial sort works on a copy because answerTimes keeps
    // the order heard.
    const auto middle = sorted.begin() + static_cast<long>((sorted.size() - 1) / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

std::optional<ListenTime> HeardCounts::Longest() const {
    if (answerTimes.empty()) return std::nullopt;
    return *std::max_element(answerTimes.begin(), answerTimes.end());
}

// ---- The listener

Listener::Listener(ListenerOptions options)
    : options_(options), gap_(std::max(options.timing.FrameGap(), kShortestGap)) {}

void Listener::Feed(const std::uint8_t* bytes, std::size_t count, ListenTime at) {
    if (count == 0) return;
    // Comes before the append: if the silence before this read was long enough, the earlier bytes
    // must be closed as their own chunk, or the new ones would run on from them.
    Idle(at);
    chunk_.pieces.push_back({chunk_.bytes.size(), at});
    chunk_.bytes.insert(chunk_.bytes.end(), bytes, bytes + count);
    lastByte_ = at;
    // No frame is this long: what came so far is judged without waiting for the silence.
    if (chunk_.bytes.size() >= kLongestFrame) EndChunk();
}

// The order matters: ending the chunk may fill held_, and judging held_ may settle pending_. The
// request is given up only when neither buffer has bytes, since those could be its reply.
void Listener::Idle(ListenTime now) {
    if (!chunk_.empty() && now - lastByte_ >= gap_) EndChunk();
    const microseconds timeout = options_.answerTimeout;
    if (!held_.empty() && chunk_.empty() && now - held_.pieces.back().at > timeout) {
        Chunk held = std::move(held_);
        held_ = {};
        HeardDamaged(held, 0, held.bytes.size());
    }
    if (pending_ && chunk_.empty() && held_.empty() && now - pending_->end > timeout)
        JudgePending(now);
}

// Ends the chunk without waiting for the gap. Parsing it may leave a remainder in held_, hence the
// second step, which reports that remainder as damaged since nothing more will follow.
void Listener::Finish(ListenTime now) {
    if (!chunk_.empty()) EndChunk();
    if (!held_.empty()) {
        Chunk held = std::move(held_);
        held_ = {};
        HeardDamaged(held, 0, held.bytes.size());
    }
    if (pending_ && now - pending_->end > options_.answerTimeout) JudgePending(now);
    pending_.reset();
}

// Swapping leaves heard_ empty for the next call; counts_ is untouched and keeps adding up.
std::vector<HeardFrame> Listener::Take() {
    std::vector<HeardFrame> out;
    out.swap(heard_);
    return out;
}

void Listener::EndChunk() {
    Chunk chunk = std::move(chunk_);
    chunk_ = {};
    if (!held_.empty()) {
        // The held bytes and these together: one frame, or the held ones were damaged.
        Chunk joined = std::move(held_);
        held_ = {};
        const std::size_t heldLength = joined.bytes.size();
        // Offsets of the new reads move behind the held bytes: with 3 held, a piece at 0 becomes
        // one at 3.
        for (const Piece& p : chunk.pieces)
            joined.pieces.push_back({p.offset + heldLength, p.at});
        joined.bytes.insert(joined.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
        bool isReply = false, incomplete = false;
        const std::size_t length = GoodFrameAt(joined, 0, isReply, incomplete);
        // A good frame must reach past the held bytes to justify the join. If the joined bytes are
        // still too short, Parse gets them whole and may hold them again.
        if (length > heldLength || (length == 0 && incomplete)) return Parse(std::move(joined));
        // The join failed: cut back to the held bytes and their reads, report those as damaged,
        // then parse the new chunk by itself. This keeps the frames in line order.
        joined.bytes.resize(heldLength);
        joined.pieces.resize(static_cast<std::size_t>(
            std::count_if(joined.pieces.begin(), joined.pieces.end(),
                          [&](const Piece& p) { return p.offset < heldLength; })));
        HeardDamaged(joined, 0, heldLength);
    }
    Parse(std::move(chunk));
}

std::size_t Listener::GoodFrameAt(const Chunk& chunk, std::size_t from, bool& isReply,
                                  bool& incomplete) const {
    const std::uint8_t* b = chunk.bytes.data() + from;
    const std::size_t have = chunk.bytes.size() - from;
    // The length check must come first, as b[0] and b[1] are read here. Masking the flag lets 0x83
    // match a pending function 3.
    const bool replyExpected = pending_ && have >= 2 && pending_->address == b[0] &&
                               (b[1] & ~kExceptionFlag) == pending_->function;
    Candidate candidates[3];
    const std::size_t n = CandidatesOf(b, have, replyExpected, candidates);
    incomplete = have < kShortestFrame;
    for (std::size_t i = 0; i < n; ++i) {
        const Candidate& c = candidates[i];
        // Too short for this shape, yet the other may fit. With a read pending, 07 03 10 00 00 02
        // and CRC claims 16 data bytes as a reply, 21 in all, but is a whole 8-byte request.
        if (c.length == 0 || c.length > have) {
            incomplete = true;
            continue;
        }
        if (CrcGood(b, c.length)) {
            isReply = c.shape == Shape::Reply;
            return c.length;
        }
    }
    return 0;
}

// Each pass emits a frame, emits damaged bytes or holds the remainder. held_ must be empty on
// entry, because its pieces are appended to; EndChunk moves it out first.
void Listener::Parse(Chunk chunk) {
    const std::size_t size = chunk.bytes.size();
    std::size_t p = 0;
    while (p < size) {
        bool isReply = false, incomplete = false;
        if (const std::size_t length = GoodFrameAt(chunk, p, isReply, incomplete)) {
            Heard(chunk, p, length, isReply);
            p += length;
            continue;
        }
        const std::size_t rest = size - p;
        // No known length fitted, but the whole remainder has a good CRC: one frame of kind Other.
        // Tested before holding, so a complete frame does not wait for more bytes.
        if (rest >= kShortestFrame && CrcGood(chunk.bytes.data() + p, rest)) {
            HeardFrame other = FrameOf(chunk, p, rest);
            other.kind = HeardKind::Other;
            Emit(std::move(other));
            return;
        }
        // The size limit stops a header that promises too much from being held and joined without
        // end; at 512 bytes it goes on as damaged.
        if (incomplete && rest < kLongestFrame) {
            // Held for the next chunk: the rest of it may follow.
            held_.bytes.assign(chunk.bytes.begin() + static_cast<long>(p), chunk.bytes.end());
            // Carries over the read times, rebased to p. With p = 10, size 20 and pieces at 0, 6
            // and 14, the first ends before p and is dropped, the second becomes 0, the third 4.
            for (const Piece& piece : chunk.pieces) {
                const std::size_t end =
                    &piece == &chunk.pieces.back() ? size : (&piece + 1)->offset;
                if (end > p)
                    held_.pieces.push_back({piece.offset > p ? piece.offset - p : 0, piece.at});
            }
            return;
        }
        // Damaged up to the next place a good frame begins, if any.
        std::size_t next = p + 1;
        for (bool r = false, i = false; next + kShortestFrame <= size; ++next)
            if (GoodFrameAt(chunk, next, r, i) != 0) break;
        // Fewer than four bytes cannot hold a frame, so such a tail joins the damaged run.
        if (next + kShortestFrame > size) next = size;
        HeardDamaged(chunk, p, next - p);
        p = next;
    }
}

// Needs length of at least 1, and leaves kind at its default for the caller to set. Times are
// those of whole reads, not of single bytes.
HeardFrame Listener::FrameOf(const Chunk& chunk, std::size_t from, std::size_t length) const {
    HeardFrame f;
    f.bytes.assign(chunk.bytes.begin() + static_cast<long>(from),
                   chunk.bytes.begin() + static_cast<long>(from + length));
    f.address = f.bytes.empty() ? -1 : f.bytes[0];
    f.function = f.bytes.size() < 2 ? -1 : f.bytes[1];
    // The reads its bytes came in: piece i holds offsets pieces[i].offset .. pieces[i+1].offset.
    const auto holding = [&](std::size_t offset) {
        // Finds the first piece beginning after the offset and steps back one: with pieces at 0, 5
        // and 9, offset 6 lies in the piece at 5.
        auto it = std::upper_bound(chunk.pieces.begin(), chunk.pieces.end(), offset,
                                   [](std::size_t o, const Piece& p) { return o < p.offset; });
        return it == chunk.pieces.begin() ? it : std::prev(it);
    };
    const auto first = holding(from);
    const auto last = holding(from + length - 1);
    f.start = first->at;
    f.end = last->at;
    f.reads = static_cast<int>(last - first) + 1;
    return f;
}

void Listener::Heard(const Chunk& chunk, std::size_t from, std::size_t length, bool isReply) {
    HeardFrame f = FrameOf(chunk, from, length);
    if (isReply) {
        const bool pairs = pending_ && pending_->address == f.address &&
                           (f.function & ~kExceptionFlag) == pending_->function;
        if (!pairs) {
            f.kind = HeardKind::Unpaired;
            return Emit(std::move(f));
        }
        f.kind = IsExceptionReply(f.function) ? HeardKind::Exception : HeardKind::Answer;
        if (f.kind == HeardKind::Exception) f.exception = f.bytes[2];
        f.requestFunction = pending_->function;
        f.requestFirst = pending_->requestFirst;
        f.requestCount = pending_->requestCount;
        f.requestEnd = pending_->end;
        // Request and reply delivered by one read share its time and give 0. A request ending at
        // 100 ms and a reply starting at 141 ms give 41 ms.
        f.answerTime = std::max(ListenTime{0}, f.start - pending_->end);
        // Each request takes one reply; a second one is then Unpaired.
        pending_.reset();
        return Emit(std::move(f));
    }
    // A request: whatever was asked before it has had its chance to be answered.
    JudgePending(f.start);
    f.kind = HeardKind::Request;
    f.requestFunction = f.function;
    // These two requests carry no fields, so the bytes after the function are already the CRC. For
    // 5 and 6 the second word is the value written, not a count: 07 06 00 10 01 F4 has first 16
    // and count 1, not 500.
    if (f.function != 7 && f.function != kReportServerId) {
        f.requestFirst = RequestWord(f.bytes, 2);
        f.requestCount = f.function == 5 || f.function == 6 ? 1 : RequestWord(f.bytes, 4);
    }
    f.requestEnd = f.end;
    // Copied before Emit moves the frame away.
    if (f.address != 0) pending_ = f;  // a broadcast has no reply
    Emit(std::move(f));
}

void Listener::HeardDamaged(const Chunk& chunk, std::size_t from, std::size_t length) {
    HeardFrame f = FrameOf(chunk, from, length);
    f.kind = HeardKind::Damaged;
    // A damaged reply settles its request, so no NoAnswer follows for it. Otherwise the first byte
    // may itself be garbled, and is believed only if that address already has counts; noise thus
    // adds no new address.
    if (pending_ && pending_->address == f.address) {
        // The reply to the request before it, damaged: that poll is judged by it.
        f.requestFunction = pending_->function;
        f.requestFirst = pending_->requestFirst;
        f.requestCount = pending_->requestCount;
        f.requestEnd = pending_->end;
        pending_.reset();
    } else if (!counts_.count(f.address)) {
        f.address = -1;  // no address heard on the line: not counted for one
    }
    Emit(std::move(f));
}

// Checks no timeout itself: Idle and Finish do so before calling, while a new request ends the
// wait of the earlier one at once. The frame has no bytes, and both its times are the moment of
// judging.
void Listener::JudgePending(ListenTime now) {
    if (!pending_) return;
    HeardFrame f;
    f.kind = HeardKind::NoAnswer;
    f.start = f.end = now;
    f.address = pending_->address;
    f.function = pending_->function;
    f.requestFunction = pending_->function;
    f.requestFirst = pending_->requestFirst;
    f.requestCount = pending_->requestCount;
    f.requestEnd = pending_->end;
    pending_.reset();
    Emit(std::move(f));
}

void Listener::Emit(HeardFrame frame) {
    // Counted before the move empties the frame. Other is left out entirely, so it does not make
    // its address known to HeardDamaged.
    if (frame.kind != HeardKind::Other) counts_[frame.address].Count(frame);
    heard_.push_back(std::move(frame));
}

}  // namespace hb27
