#pragma once
// One request and one reply: send, wait a fixed time (plus the reply's time on the wire), then
// test, check and store. Every screen's exchange with the panel goes through here.

#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>

#include "link/panel/ScreenExchanges.h"
#include "link/transport/PortDiagnosis.h"
#include "link/transport/Waiter.h"

namespace hb27 {

struct Link;
struct LinkSettings;

// Time the given number of bytes take on the wire at the link's format and speed, rounded up.
std::chrono::milliseconds WireTime(const LinkSettings& settings, int bytes);

// The same in microseconds, rounded up.
std::chrono::microseconds WireTimeExact(const LinkSettings& settings, int bytes);

// 3.5 characters at the link's format and speed: the silence that ends a frame.
std::chrono::microseconds QuietGap(const LinkSettings& settings);

// Before a request: drains whatever waits on the line (a late reply of an earlier exchange, of
// an earlier process, noise), shows it to the observer as stray bytes, and returns once the line
// has been silent for 3.5 characters since it last carried a byte (link.lastActivity); behind a
// network port, where the server keeps the bus's silence, once it is drained. Never before
// link.answerMayComeUntil: an answer to an earlier request may still be on its way till then.
void AwaitQuietLine(Link& link);

// How long a request that got no answer within its wait is still listened for, before anything
// else goes out: a reply in that time is the late answer to that same request. The link's answer
// budget ("Espera de respuesta", --timeout), so a panel up to twice as slow as the user allows is
// still heard, and named slow rather than taken for the next request's answer.
std::chrono::milliseconds LateAnswerGrace(const Link& link);

// A fixed wait lengthened by the wire time of the reply it waits for (replyBytes long).
std::chrono::milliseconds ReplyWait(const LinkSettings& settings, int fixedMs, int replyBytes);

// A function 16 reply: address, function, first register, count and CRC.
inline constexpr int kWriteReplyBytes = 8;

// What became of an exchange with the panel, as the operator is told of it.
enum class Outcome {
    None,      // nothing exchanged yet in this run
    Read,      // a read reply stored
    Written,   // a write answered
    Missing,   // too few bytes after the wait
    Rejected,  // a reply that arrived but was not the panel's good answer
    NoPort,    // the port could not be opened
};

// One outcome as the operator is told of it: what, when, and on which line and address it
// happened (the settings of that moment, not those shown later).
struct JournalEntry {
    Outcome outcome = Outcome::None;
    std::chrono::system_clock::time_point time{};
    bool hasLine = false;  // the four fields below were taken with the outcome
    std::uint8_t portIndex = 0;
    std::uint8_t slaveAddress = 0;
    std::uint8_t baudIndex = 0;
    std::uint8_t frameFormatIndex = 0;
    // Why, as facts taken with the outcome, when the port could not be opened or the line was
    // lost under an open port (Kind::None otherwise); the windows put them into words.
    PortDiagnosis port;
    // With Missing: the whole reply came after the exchange's wait, this long after the request
    // (0: it never came). waitedMs is the wait it missed.
    int lateAnswerMs = 0;
    int waitedMs = 0;
};

// Replies that came after their request's wait in this run: how many, and the slowest.
struct LateAnswers {
    int count = 0;
    int slowestMs = 0;  // from the request to the reply's last byte
    int waitedMs = 0;   // the wait the slowest one missed
};

// What the link remembers of its exchanges for the operator: the last outcome and when, and
// which registers hold what the panel (or a file) gave in this run rather than start values.
// Outcomes may be recorded on any thread (a job's engine runs on a worker); `changed` is then
// told on that thread.
class LinkJournal {
public:
    // The outcome alone, stamped now, with no line of its own.
    void Record(Outcome outcome);
    void Record(JournalEntry entry);
    JournalEntry Last() const;
    Outcome last() const;
    std::chrono::system_clock::time_point time() const;

    // Someone (`who`, e.g. the clock's write) waits for the line held by `holder`; both empty
    // when nobody waits. Told to `changed` as an outcome is.
    void SetWaiting(std::string who, std::string holder);
    // Who waits and for whom; empty strings when nobody.
    std::pair<std::string, std::string> Waiting() const;

    // Registers first..first+count-1 now hold the panel's values (a read stored them, or a file
    // loaded them).
    void MarkKnown(int first, int count);
    // True when every register of the block holds a value from the panel or a file.
    bool Known(int first, int count) const;

    // A reply came afterMs after its request, later than the waitedMs the exchange waited: the
    // panel is slow. Kept for the rest of the run, so the operator can be told once.
    void NoteLateAnswer(int afterMs, int waitedMs);
    LateAnswers Late() const;
    // The same, forgotten once taken (a front end tells them once).
    LateAnswers TakeLate();

    // Told after every Record (the main window's status line listens).
    std::function<void()> changed;

private:
    static constexpr int kRegisters = 8000;
    mutable std::mutex mutex_;
    JournalEntry last_;
    std::string waiting_, waitingFor_;
    std::bitset<kRegisters> known_;
    LateAnswers late_;
};

// Records the outcome in link.journal with the link's line and address, and why when the port
// could not be opened or was lost. `slave`, when given, is the address the exchange went to;
// `late`, with Missing, the reply that came after the wait (lateAnswerMs, waitedMs).
void RecordOutcome(Link& link, Outcome outcome, int slave = -1, std::pair<int, int> late = {0, 0});

// Opens the port with the link's indices when it is not open; true when it is open afterwards.
// A failure is recorded in the journal, with why (DiagnosePort of the path and error it met).
bool EnsurePortOpen(Link& link);

enum class ReadResult {
    Stored,    // a good reply, every value of the block stored into the image
    Rejected,  // enough bytes, but not a good reply to this read: nothing stored
    Missing,   // too few bytes after the wait
};

// Sends the read request, waits, tests the length and stores a good reply: one from the link's
// address with a good CRC whose byte count is the block's. Does not open the port. Nothing left
// in rxBuffer by an earlier exchange takes part in the judgement.
ReadResult ReadBlock(Link& link, const Block& block);
// The same, addressed to another slave than the link's.
// `waiter`, when given, takes the place of link.waiter (a job on another thread sleeps its
// fixed waits on a waiter of its own).
ReadResult ReadBlockFrom(Link& link, std::uint8_t slave, const Block& block,
                         Waiter* waiter = nullptr);

// Reads the blocks in order and stops at the first one not stored: its result, else Stored.
ReadResult ReadBlocks(Link& link, std::initializer_list<Block> blocks);

enum class WriteCheck {
    Length,      // at least 7 bytes must have arrived; the reply is drained unread
    Function16,  // as Length, and CheckReply must give 16 before the rest is drained
    None,        // no test at all; whatever arrived is drained
};

enum class WriteResult { Done, Rejected, Missing };

// Sends the write request built from the image, waits and judges the reply as `check` says.
// A missing reply is left in the queue; callers that must drain it call ReceiveReply.
WriteResult WriteBlock(Link& link, const Block& block, WriteCheck check = WriteCheck::Length);

// Writes the blocks in order. A block that fails is drained (a late reply does not spoil the
// next exchange) and handed to `failed`, which says whether to go on with the next block. True
// when every block was written.
bool WriteBlocks(Link& link, std::initializer_list<Block> blocks, WriteCheck check,
                 const std::function<bool(const Block&, WriteResult)>& failed);

// Builds and sends the write request for a block; returns what SendRequest returned.
int SendWriteRequest(Link& link, const Block& block);

// The panel's own address, format and speed (4000..4002), as the image holds them.
inline constexpr Block kPanelCommBlock{4000, 3, 0};

enum class CommChangeResult {
    Refused,  // the panel answered the first write with an exception: nothing switched
    // A raw TCP or Modbus TCP port, whose server line the PC cannot move, and a new format or
    // speed in 4001..4002: nothing was written (the server's line must be set first).
    LineFixed,
    Sent,  // both writes went out; the link now runs at the new format and speed
};

// The panel communication change: writes 4000..4002 at the link's current settings and waits
// 200 ms. Unless the panel refused with an exception, closes the port, takes the format of 4001
// and the speed of code 4002 into the link, reopens, waits 200 ms, drains, writes the same block
// again and waits 500 ms. The port must be open. The last reply is left for the caller to drain.
// On RFC 2217 the server's line moves where the serial port would be reopened. On raw TCP and
// Modbus TCP only the address may change: a new format or speed gives LineFixed before anything
// is written.
CommChangeResult SendCommChange(Link& link, Waiter* waiter = nullptr);

// True when the link's port is one whose line the PC cannot set (raw TCP, Modbus TCP): the
// server's own line is the only one there is.
bool ServerLineFixed(const Link& link);

// After a change: reads 4000..4002 at the link's settings from the address in 4000. The image
// keeps the values written.
struct CommCheck {
    ReadResult read = ReadResult::Missing;
    std::uint32_t back[3] = {};  // what the panel answered, when read is Stored
    bool same = false;           // it answered, with the values written
};
CommCheck CheckCommChange(Link& link, Waiter* waiter = nullptr);

// True when the panel answers at its new address and line with the values written.
bool ConfirmCommChange(Link& link);

}  // namespace hb27
