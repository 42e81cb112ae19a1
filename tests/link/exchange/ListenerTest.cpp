// The listener on known streams: frames cut by the bus's silence and by their lengths, requests
// paired with their replies, and per address the polls, answers, missing answers, exceptions,
// damaged frames and answer times; a reply split across reads, a missing reply, a damaged frame,
// an exception and another master's idle gaps among them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "link/exchange/Listener.h"
#include "tests/common/ListenStream.h"

namespace hb27 {
namespace {

using namespace test::listen;
using std::chrono::milliseconds;
using test::Bytes;
using K = HeardKind;

// A read at atMs (bytes), or with no bytes the line quiet until atMs.
struct Event {
    // Counted from the start of the stream. Events must be listed in time order, since the last
    // one also sets when listening ends.
    int atMs;
    Bytes bytes;
};

// The order of the fields matters: the rows below fill them by position, so {1, 1} means one poll
// and one answer, and the test fills them the same way from the listener's counts.
struct Expected {
    int polls = 0, answers = 0, noAnswers = 0, damaged = 0, unpaired = 0;
    // Exception code to the number of times it was heard.
    std::map<int, int> exceptions = {};
};

struct Case {
    const char* name;
    std::vector<Event> events;
    // In the order reported, with NoAnswer among them although no bytes belong to it.
    std::vector<HeardKind> kinds;
    // By slave address; -1 collects damaged frames that came with no poll open to charge them to.
    std::map<int, Expected> counts;
};

// 9600 baud 8n2: 11 bits a character, so a frame ends after 4.01 ms of silence.
ListenerOptions Options9600() {
    // The timeout of 1000 ms fits the row judged by silence: a quiet line at 900 ms settles
    // nothing yet, at 1500 ms the poll is unanswered.
    return {.timing = LineTiming::Of(1, 2), .answerTimeout = milliseconds(1000)};
}

// Plays the events into the listener and takes all frames once at the end, so the listener has to
// be a fresh one for the result to hold this stream alone.
std::vector<HeardFrame> Heard(Listener& listener, const std::vector<Event>& events) {
    std::vector<HeardFrame> frames;
    for (const Event& e : events) {
        const ListenTime at = milliseconds(e.atMs);
        if (e.bytes.empty())
            listener.Idle(at);
        else
            listener.Feed(e.bytes.data(), e.bytes.size(), at);
    }
    // Five seconds past the last event is well beyond the answer timeout, so a poll still open is
    // closed as NoAnswer instead of being left out.
    listener.Finish(milliseconds(events.empty() ? 0 : events.back().atMs + 5000));
    return listener.Take();
}

// The bytes from from up to but not including to, so Part(b, 0, 4) and Part(b, 4, b.size())
// together give b again. Needs from <= to <= b.size().
Bytes Part(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These two must stay above kCases, which is built from them at start-up in the order of
// definition. The reply has 9 bytes: 3 before the data, 2 registers of 2 bytes and the CRC.
const Bytes kReq3 = ReadRequest(3, 100, 2);
const Bytes kRep3 = ReadReply16(3, {7, 8});

// Some rules the rows fix: a reply in pieces of 2, 4 and 3 bytes with 15 ms between them is still
// one answer, as its length is known from the request. An unpaired frame leaves the poll open, so
// NoAnswer follows it, while a damaged one closes the poll without counting as missing. A
// broadcast to address 0 counts as a poll but gets no NoAnswer, even after 2000 ms.
const Case kCases[] = {
    {"a poll and its answer", {{0, kReq3}, {41, kRep3}}, {K::Request, K::Answer}, {{3, {1, 1}}}},
    {"a reply split across two reads within the silence",
     {{0, kReq3}, {30, Part(kRep3, 0, 4)}, {31, Part(kRep3, 4, kRep3.size())}},
     {K::Request, K::Answer},
     {{3, {1, 1}}}},
    {"a reply split by a pause longer than the silence",
     {{0, kReq3}, {30, Part(kRep3, 0, 2)}, {45, Part(kRep3, 2, 6)}, {60, Part(kRep3, 6, 9)}},
     {K::Request, K::Answer},
     {{3, {1, 1}}}},
    {"a poll and its answer in one read",
     {{0, Joined(kReq3, kRep3)}},
     {K::Request, K::Answer},
     {{3, {1, 1}}}},
    {"a missing reply, judged by the next poll",
     {{0, kReq3}, {500, ReadRequest(4, 0, 1)}, {530, ReadReply16(4, {1})}},
     {K::Request, K::NoAnswer, K::Request, K::Answer},
     {{3, {.polls = 1, .noAnswers = 1}}, {4, {1, 1}}}},
    {"a missing reply, judged by the silence after it",
     {{0, kReq3}, {900, {}}, {1500, {}}},
     {K::Request, K::NoAnswer},
     {{3, {.polls = 1, .noAnswers = 1}}}},
    {"a damaged reply is counted as damaged, neither answer nor missing",
     {{0, kReq3}, {40, Damaged(kRep3)}, {400, kReq3}, {440, kRep3}},
     {K::Request, K::Damaged, K::Request, K::Answer},
     {{3, {.polls = 2, .answers = 1, .damaged = 1}}}},
    {"an exception, by its code",
     {{0, kReq3}, {20, ExceptionReply(3, 0x03, 2)}},
     {K::Request, K::Exception},
     {{3, {.polls = 1, .exceptions = {{2, 1}}}}}},
    {"an exception of another function does not pair",
     {{0, kReq3}, {20, ExceptionReply(3, 0x10, 2)}, {2000, {}}},
     {K::Request, K::Unpaired, K::NoAnswer},
     {{3, {.polls = 1, .noAnswers = 1, .unpaired = 1}}}},
    {"a reply with no request before it", {{0, kRep3}}, {K::Unpaired}, {{3, {.unpaired = 1}}}},
    {"a reply from another address does not pair",
     {{0, kReq3}, {20, ReadReply16(4, {7, 8})}, {2000, {}}},
     {K::Request, K::Unpaired, K::NoAnswer},
     {{3, {.polls = 1, .noAnswers = 1}}, {4, {.unpaired = 1}}}},
    {"another master's idle gaps between its polls",
     {{0, kReq3}, {30, kRep3}, {3000, {}}, {5000, kReq3}, {5030, kRep3}, {9000, {}}},
     {K::Request, K::Answer, K::Request, K::Answer},
     {{3, {2, 2}}}},
    {"noise on a quiet line is damaged and of no address",
     {{100, {0x00, 0xFF, 0x13}}, {3000, {}}},
     {K::Damaged},
     {{-1, {.damaged = 1}}}},
    {"a damaged frame, then a poll in the same read",
     {{0, Joined(Damaged(kRep3), kReq3)}, {30, kRep3}},
     {K::Damaged, K::Request, K::Answer},
     {{-1, {.damaged = 1}}, {3, {1, 1}}}},
    {"a write and its reply",
     {{0, WriteRequest(5, 4300, {1, 2, 3})}, {25, WriteReply(5, 4300, 3)}},
     {K::Request, K::Answer},
     {{5, {1, 1}}}},
    {"a broadcast expects no reply",
     {{0, WriteRequest(0, 4003, {1})}, {2000, {}}},
     {K::Request},
     {{0, {.polls = 1}}}},
};

TEST(Listener, PairsAndCountsKnownStreams) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Counts add up over a listener's life, so each row needs its own.
        Listener listener(Options9600());
        const std::vector<HeardFrame> frames = Heard(listener, c.events);
        std::vector<HeardKind> kinds;
        for (const HeardFrame& f : frames)
            kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds);
        std::map<int, Expected> got;
        for (const auto& [address, n] : listener.counts())
            got[address] = {n.polls, n.answers, n.noAnswers, n.damaged, n.unpaired, n.exceptions};
        // Equal sizes rule out an address counted but not expected. One expected but not counted
        // would be created empty by the lookup below and fail against the row's numbers.
        ASSERT_EQ(got.size(), c.counts.size());
        for (const auto& [address, want] : c.counts) {
            SCOPED_TRACE(address);
            const Expected& n = got[address];
            EXPECT_EQ(n.polls, want.polls);
            EXPECT_EQ(n.answers, want.answers);
            EXPECT_EQ(n.noAnswers, want.noAnswers);
            EXPECT_EQ(n.damaged, want.damaged);
            EXPECT_EQ(n.unpaired, want.unpaired);
            EXPECT_EQ(n.exceptions, want.exceptions);
        }
    }
}

TEST(Listener, AReplyCarriesItsRequestAndTheReadsItCameIn) {
    Listener listener(Options9600());
    listener.Feed(kReq3.data(), kReq3.size(), milliseconds(0));
    listener.Feed(kRep3.data(), 4, milliseconds(30));
    // The remaining 5 bytes come 20 ms after the first 4, far longer than the 4.01 ms of silence,
    // and still join the same reply as its second read.
    listener.Feed(kRep3.data() + 4, kRep3.size() - 4, milliseconds(50));
    listener.Idle(milliseconds(100));
    const std::vector<HeardFrame> frames = listener.Take();
    ASSERT_EQ(frames.size(), 2u);
    const HeardFrame& reply = frames[1];
    EXPECT_EQ(reply.bytes, kRep3);
    EXPECT_EQ(reply.reads, 2);
    EXPECT_EQ(reply.requestFunction, 3);
    EXPECT_EQ(reply.requestFirst, 100);
    EXPECT_EQ(reply.requestCount, 2);
    ASSERT_TRUE(reply.answerTime);
    // Measured to the first read of the reply, at 30 ms, not to the one at 50 ms that completes
    // it.
    EXPECT_EQ(*reply.answerTime, milliseconds(30));
}

TEST(Listener, AnswerTimesShortestMedianLongest) {
    Listener listener(Options9600());
    int at = 0;
    // Sorted these are 20, 35, 41, 60 and 80, so the third, 41, is the median; neither the
    // shortest nor the longest stands first.
    for (int answerMs : {60, 20, 41, 35, 80}) {
        listener.Feed(kReq3.data(), kReq3.size(), milliseconds(at));
        listener.Feed(kRep3.data(), kRep3.size(), milliseconds(at + answerMs));
        // A full second between polls keeps even the 80 ms answer clear of the next poll.
        at += 1000;
    }
    listener.Finish(milliseconds(at));
    const HeardCounts& n = listener.counts().at(3);
    EXPECT_EQ(n.answers, 5);
    EXPECT_EQ(n.Shortest(), ListenTime(milliseconds(20)));
    EXPECT_EQ(n.Median(), ListenTime(milliseconds(41)));
    EXPECT_EQ(n.Longest(), ListenTime(milliseconds(80)));
}

TEST(Listener, TheSilenceIsThreeAndAHalfCharactersAtTheLinesSpeed) {
    // 2400 baud 8n1: 10 bits a character, 3.5 of them 14.6 ms; above 19200 baud 1.75 ms.
    EXPECT_EQ(Listener({.timing = LineTiming::Of(0, 0)}).gap(), std::chrono::microseconds(14584));
    EXPECT_EQ(Listener({.timing = LineTiming::Of(1, 7)}).gap(), std::chrono::microseconds(1750));
    // Two polls 10 ms apart at 2400 baud are one chunk, still told apart by their lengths.
    Listener listener({.timing = LineTiming::Of(0, 0)});
    const Bytes other = ReadRequest(4, 1, 1);
    listener.Feed(kReq3.data(), kReq3.size(), milliseconds(0));
    // 10 ms is less than the 14.584 ms gap, so silence does not part the two polls. The second one
    // also settles the first as unanswered.
    listener.Feed(other.data(), other.size(), milliseconds(10));
    // Late enough for the second poll to run out of time as well, which gives the fourth frame.
    listener.Finish(milliseconds(5000));
    const std::vector<HeardFrame> frames = listener.Take();
    ASSERT_EQ(frames.size(), 4u);  // request, no answer, request, no answer
    EXPECT_EQ(frames[0].bytes, kReq3);
    EXPECT_EQ(frames[1].kind, HeardKind::NoAnswer);
    EXPECT_EQ(frames[2].bytes, other);
}

}  // namespace
}  // namespace hb27
