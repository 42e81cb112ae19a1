/*
 * Records what one transaction sends and receives and hands it to the link's observer at the end.
 * A FrameTrace copies the request when built, so txBuffer must be filled by then; WaitOver samples
 * the clock and the waiting bytes, and Checked or Receive adds the reply. The destructor delivers
 * the records in order, with a Missing one if the wait ended and no reply was taken. NoteLine
 * joins a running trace through link.trace, or else reports directly, as DrainReply does.
 */
#include "link/exchange/FrameTrace.h"

#include <algorithm>

#include "link/exchange/Link.h"

namespace hb27 {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Length of the request in txBuffer, from its function code and byte count.
std::size_t RequestLength(const ModbusPort& port) {
    const auto& tx = port.txBuffer;
    // A write is 9 bytes plus its data, so 4 data bytes give 13; any other function counts as 8.
    // The cap below keeps the copy inside txBuffer.
    const std::size_t length = tx[1] == kWriteMultipleRegisters ? 9u + tx[6] : 8u;
    return std::min(length, tx.size());
}

}  // namespace

FrameRecord Stamped(const Link& link, FrameDirection direction) {
    FrameRecord r;
    r.time = std::chrono::system_clock::now();
    r.direction = direction;
    const std::uint8_t baud = link.settings.baudIndex;
    // An index beyond the table gives 0 instead of a read outside it.
    r.baud = baud < BaudRates.size() ? BaudRates[baud] : 0;
    r.frameFormatIndex = link.settings.frameFormatIndex;
    if (IsNetworkPortName(link.port.lastOpenPath)) r.transport = link.port.lastOpenPath;
    return r;
}

FrameRecord RequestRecord(const Link& link) {
    FrameRecord r = Stamped(link, FrameDirection::Request);
    const auto& tx = link.port.txBuffer;
    r.bytes.assign(tx.begin(), tx.begin() + static_cast<long>(RequestLength(link.port)));
    r.requestAddress = tx[0];
    r.requestFunction = tx[1];
    r.requestFirst = static_cast<std::uint16_t>(tx[2] << 8 | tx[3]);
    r.requestCount = static_cast<std::uint16_t>(tx[4] << 8 | tx[5]);
    return r;
}

FrameTrace::FrameTrace(Link& link, int replyLength)
    : link_(link),
      active_(link.observer != nullptr && link.port.isOpen()),
      replyLength_(replyLength) {
    if (!active_) return;
    sent_ = SteadyClock::now();
    records_.reserve(3);
    records_.push_back(RequestRecord(link));
    // NoteLine reaches the trace through this pointer, so the object must stay at this address
    // until its destructor clears it.
    link.trace = this;
}

void FrameTrace::Note(FrameRecord record) {
    records_.push_back(std::move(record));
}

void FrameTrace::WaitOver() {
    if (!active_) return;
    lookedAt_ = SteadyClock::now();
    waiting_ = PendingBytes(link_);
    waitOver_ = true;
}

void FrameTrace::Take(FrameDirection direction, int count) {
    FrameRecord r = Stamped(link_, direction);
    // The constructor stores the request first and later records are appended, so front() is the
    // request. The reference must not be used after push_back, which may reallocate.
    const FrameRecord& request = records_.front();
    const auto& rx = link_.port.rxBuffer;
    r.bytes.assign(rx.begin(), rx.begin() + std::clamp(count, 0, static_cast<int>(rx.size())));
    r.requestAddress = request.requestAddress;
    r.requestFunction = request.requestFunction;
    r.requestFirst = request.requestFirst;
    r.requestCount = request.requestCount;
    if (direction != FrameDirection::Stray) {
        const auto looked = waitOver_ ? lookedAt_ : SteadyClock::now();
        r.afterMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(looked - sent_).count());
        r.expectedLength = replyLength_;
        // The count seen at the end of the wait decides when there is one: 9 bytes waiting for a
        // reply of 13 is incomplete.
        r.waitingBytes = waitOver_ ? waiting_ : count;
        r.complete = r.waitingBytes >= replyLength_;
    }
    records_.push_back(std::move(r));
}

int FrameTrace::Checked(int checkReplyResult) {
    if (active_ && !replyTaken_) {
        // Bytes that Receive takes after this are recorded as Stray.
        replyTaken_ = true;
        Take(FrameDirection::Reply, waiting_);
    }
    return checkReplyResult;
}

int FrameTrace::Receive() {
    const int count = ReceiveReply(link_);
    if (!active_) return count;
    if (!replyTaken_) {
        replyTaken_ = true;
        Take(FrameDirection::Reply, count);
    } else if (count > 0) {
        Take(FrameDirection::Stray, count);
    }
    return count;
}

FrameTrace::~FrameTrace() {
    // Cleared before delivery, so a NoteLine made from the observer goes straight to it and does
    // not append to records_ while the loop walks it.
    if (link_.trace == this) link_.trace = nullptr;
    if (!active_ || link_.observer == nullptr) return;
    // Without waitOver_ the transaction ended before its wait did, so no answer is reported
    // missing.
    if (!replyTaken_ && waitOver_) {
        FrameRecord r = Stamped(link_, FrameDirection::Missing);
        const FrameRecord& request = records_.front();
        r.requestAddress = request.requestAddress;
        r.requestFunction = request.requestFunction;
        r.requestFirst = request.requestFirst;
        r.requestCount = request.requestCount;
        r.afterMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(lookedAt_ - sent_).count());
        r.expectedLength = replyLength_;
        r.waitingBytes = waiting_;
        // Through a gateway: why nothing came, when the gateway said.
        if (const int error = GatewayErrorOf(link_.port.gatewayException))
            r.port = DiagnosePort(link_.port.lastOpenPath, error);
        records_.push_back(std::move(r));
    }
    for (const FrameRecord& r : records_)
        link_.observer->FrameSeen(r);
}

void SetObserver(Link& link, FrameObserver* observer) {
    // Holds the same owner as NoteLine and DrainReply do when they read the pointer.
    LineHold hold(link.owner, kMonitorHolder);
    link.observer = observer;
}

void NoteLine(Link& link, FrameDirection direction, const std::string& path, int error) {
    LineHold hold(link.owner, kProgramHolder);
    if (link.observer == nullptr) return;
    FrameRecord r = Stamped(link, direction);
    r.port = DiagnosePort(path, error);
    // Queued, the event is delivered after the request it interrupted and not ahead of it.
    if (link.trace) {
        link.trace->Note(std::move(r));
    } else {
        link.observer->FrameSeen(r);
    }
}

int DrainReply(Link& link) {
    LineHold hold(link.owner, kProgramHolder);
    const int count = ReceiveReply(link);
    if (link.observer != nullptr && count > 0) {
        // The request fields stay zero, which is how FrameBlockName knows that these bytes have no
        // block.
        FrameRecord r = Stamped(link, FrameDirection::Stray);
        const auto& rx = link.port.rxBuffer;
        r.bytes.assign(rx.begin(), rx.begin() + std::min(count, static_cast<int>(rx.size())));
        link.observer->FrameSeen(r);
    }
    return count;
}

}  // namespace hb27
