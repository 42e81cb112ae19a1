#pragma once
// Tells the link's observer what one exchange put on the line and took from it. A transaction
// makes one FrameTrace right after its request has left, marks the end of its wait and takes
// the reply through it; the records go to the observer when the trace ends, after the exchange.
// With no observer installed (or the port closed) every call does only what it wraps.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/exchange/FrameObserver.h"

namespace hb27 {

struct Link;

class FrameTrace {
public:
    // The request in txBuffer has just been sent; replyLength: the whole reply awaited, in bytes.
    FrameTrace(Link& link, int replyLength);
    ~FrameTrace();  // hands request, reply (or its absence) and stray bytes to the observer
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // The fixed wait is over: the bytes waiting now are what the reply test looks at.
    void WaitOver();
    // Wraps the CheckReply that took the reply in: notes the bytes it read, returns its result.
    int Checked(int checkReplyResult);
    // ReceiveReply through the trace: the reply when nothing took it yet, stray bytes after it.
    int Receive();
    // Something on the line that is no frame (the device lost), told in its place.
    void Note(FrameRecord record);

private:
    void Take(FrameDirection direction, int count);

    Link& link_;
    bool active_;
    int replyLength_;
    bool waitOver_ = false;
    bool replyTaken_ = false;
    int waiting_ = 0;
    std::chrono::steady_clock::time_point sent_{};
    std::chrono::steady_clock::time_point lookedAt_{};
    std::vector<FrameRecord> records_;
};

// Installs (or, with nullptr, removes) the link's observer while holding the line, so that no
// exchange on another thread is half told when it changes. Waits for the exchange under way.
void SetObserver(Link& link, FrameObserver* observer);

// Tells the observer of something on the line that is no frame: a port that cannot be opened,
// a device lost under the open port, with the device's path and the error (an errno value). Why
// is looked into (DiagnosePort) only when someone watches.
void NoteLine(Link& link, FrameDirection direction, const std::string& path, int error);

// ReceiveReply that shows what it drains to the observer as stray bytes (when there were any).
int DrainReply(Link& link);

// The record of the request in txBuffer (its length read from the frame itself), stamped now.
FrameRecord RequestRecord(const Link& link);
// A record of the link's line as it is now (speed, format, the network port it goes through),
// stamped with the time.
FrameRecord Stamped(const Link& link, FrameDirection direction);

}  // namespace hb27
