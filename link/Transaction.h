#pragma once
// One request and one reply: send, wait a fixed time (plus the reply's time on the wire), then
// test, check and store. Every screen's exchange with the panel goes through here.

#include <chrono>
#include <cstdint>
#include <functional>

namespace hb27 {

struct Link;
struct LinkSettings;

// The fixed waits. The real one sleeps the whole time and looks at nothing; a test may return
// as soon as replyComplete() holds.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void Wait(std::chrono::milliseconds duration,
                      const std::function<bool()>& replyComplete) = 0;
};

class SleepingWaiter final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration, const std::function<bool()>&) override;
};

// Time the given number of bytes take on the wire at the link's format and speed, rounded up.
std::chrono::milliseconds WireTime(const LinkSettings& settings, int bytes);

// A fixed wait lengthened by the wire time of the reply it waits for (replyBytes long).
std::chrono::milliseconds ReplyWait(const LinkSettings& settings, int fixedMs, int replyBytes);

// A block of registers moved in one request. Registers from 7500 on are 32-bit.
struct Block {
    std::uint16_t first;
    std::uint16_t count;
    int waitMs;
};

// Opens the port with the link's indices when it is not open; true when it is open afterwards.
bool EnsurePortOpen(Link& link);

enum class ReadResult {
    Stored,    // a good reply, stored into the image
    Rejected,  // enough bytes, but CheckReply was not 3: nothing stored
    Missing,   // too few bytes after the wait
};

// Sends the read request, waits, tests the length and stores a good reply. Does not open the port.
ReadResult ReadBlock(Link& link, const Block& block);

enum class WriteCheck {
    Length,      // at least 7 bytes must have arrived; the reply is drained unread
    Function16,  // as Length, and CheckReply must give 16 before the rest is drained
    None,        // no test at all; whatever arrived is drained
};

enum class WriteResult { Done, Rejected, Missing };

// Sends the write request built from the image, waits and judges the reply as `check` says.
// A missing reply is left in the queue; callers that must drain it call ReceiveReply.
WriteResult WriteBlock(Link& link, const Block& block, WriteCheck check = WriteCheck::Length);

// Builds and sends the write request for a block; returns what SendRequest returned.
int SendWriteRequest(Link& link, const Block& block);

}  // namespace hb27
