#pragma once
// Listening to the line: the bytes another master's traffic puts on the bus, with the times they
// arrived, made into Modbus RTU frames and paired, request with reply, and counted per address.
// Nothing here sends or reads a port: bytes in, frames and counts out, so that a known stream can
// be checked and a hostile one fuzzed.
//
//   Listener listener({.timing = LineTiming::Of(settings)});
//   listener.Feed(bytes, n, at);       // one read, `at` after listening began
//   listener.Idle(now);                // the line has been quiet until now
//   for (const HeardFrame& f : listener.Take()) ...   // request, answer, no answer, damaged...
//   listener.counts().at(5).polls      // per address
//
// A frame ends at 3.5 characters of silence on the line's speed. The PC sees the bus through
// reads, whose times blur that silence both ways, so a chunk between two silences is cut into
// frames by what their headers say of their length and their CRC, and a chunk too short for the
// frame its header begins is joined to the next one when the two together make a frame with a
// good CRC. Whatever fails its CRC, or makes no whole frame, is damaged; a reply pairs only with
// the request before it (same address and function, or the exception form of it); nothing is
// ever taken for something else.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "link/transport/LineTiming.h"

namespace hb27 {

// A time on the listener's clock: since listening began.
using ListenTime = std::chrono::microseconds;

enum class HeardKind {
    Request,    // a request of the bus's master
    Answer,     // the reply to the request before it
    Exception,  // the exception reply to the request before it
    NoAnswer,   // no bytes: the request before it had no reply in time
    Damaged,    // bytes that fail their CRC or make no whole frame
    Unpaired,   // a good reply with no request before it to pair with
    Other,      // a good frame of a function that is not paired here
};

struct HeardFrame {
    HeardKind kind = HeardKind::Request;
    ListenTime start{0};  // when its first byte arrived (NoAnswer: when it was judged)
    ListenTime end{0};    // when its last byte arrived
    int reads = 0;        // in how many reads its bytes came
    std::vector<std::uint8_t> bytes;
    int address = -1;   // the frame's address; Damaged: the address it is counted for, or -1
    int function = -1;  // as on the line (0x83 for an exception to a read)
    int exception = 0;  // Exception: its code

    // The request a reply, an exception or a missing reply answers (and a request's own).
    int requestFunction = -1;
    int requestFirst = -1;  // first register (functions 1..6, 15, 16)
    int requestCount = -1;  // registers or coils (1..4, 15, 16); 1 for 5 and 6
    ListenTime requestEnd{0};
    // Answer and Exception: from the request's last byte to the reply's first.
    std::optional<ListenTime> answerTime;
};

// What was heard of one address (or one slave record).
struct HeardCounts {
    int polls = 0;                        // requests to it
    int answers = 0;                      // replies paired with them
    int noAnswers = 0;                    // requests with no reply in time
    int damaged = 0;                      // damaged frames counted for it
    int unpaired = 0;                     // good replies from it with no request to pair with
    std::map<int, int> exceptions;        // by exception code
    std::vector<ListenTime> answerTimes;  // every answer's and exception's, in order heard

    // Counts one frame heard for this address.
    void Count(const HeardFrame& frame);
    int ExceptionCount() const;
    // Of the answer times; nullopt when there are none. The median of an even number is the
    // lower of the two middle ones.
    std::optional<ListenTime> Shortest() const;
    std::optional<ListenTime> Median() const;
    std::optional<ListenTime> Longest() const;
};

struct ListenerOptions {
    LineTiming timing;
    // How long after a request's last byte its reply may come: later, the request had none.
    std::chrono::milliseconds answerTimeout{1000};
};

class Listener {
public:
    explicit Listener(ListenerOptions options = {});

    // The bytes of one read, which arrived at `at`; times never go back.
    void Feed(const std::uint8_t* bytes, std::size_t count, ListenTime at);
    // Nothing has arrived until `now`: ends the frame under way after the silence, and judges a
    // request whose reply has not come in time.
    void Idle(ListenTime now);
    // Listening ends at `now`: everything held is judged. A request still within its answer
    // time stays unjudged (a poll without an outcome).
    void Finish(ListenTime now);

    // The frames heard since the last call, in order.
    std::vector<HeardFrame> Take();
    // Everything counted so far, by address; -1 holds damaged frames of no known address.
    const std::map<int, HeardCounts>& counts() const { return counts_; }
    // The silence that ends a frame.
    ListenTime gap() const { return gap_; }

    // Longest run of bytes kept for one frame: longer, it is damaged.
    static constexpr std::size_t kLongestFrame = 512;

private:
    struct Piece {
        std::size_t offset;  // where the read's bytes begin in the chunk
        ListenTime at;
    };
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::vector<Piece> pieces;
        bool empty() const { return bytes.empty(); }
    };

    void EndChunk();
    void Parse(Chunk chunk);
    // The length of a good frame at `from` of the chunk, its shape, or 0 (with `incomplete` set
    // when more bytes could still make one).
    std::size_t GoodFrameAt(const Chunk& chunk, std::size_t from, bool& isReply,
                            bool& incomplete) const;
    void Heard(const Chunk& chunk, std::size_t from, std::size_t length, bool isReply);
    void HeardDamaged(const Chunk& chunk, std::size_t from, std::size_t length);
    void JudgePending(ListenTime now);
    void Emit(HeardFrame frame);
    HeardFrame FrameOf(const Chunk& chunk, std::size_t from, std::size_t length) const;

    ListenerOptions options_;
    ListenTime gap_;
    Chunk chunk_;                        // bytes since the last silence
    ListenTime lastByte_{0};             // when the chunk's last read arrived
    Chunk held_;                         // too short for its frame: waits for the next chunk
    std::optional<HeardFrame> pending_;  // the request whose reply may still come
    std::vector<HeardFrame> heard_;
    std::map<int, HeardCounts> counts_;
};

}  // namespace hb27
