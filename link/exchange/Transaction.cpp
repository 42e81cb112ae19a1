#include "link/exchange/Transaction.h"

#include <thread>

#include <poll.h>

#include "link/exchange/FrameTrace.h"
#include "link/exchange/Link.h"
#include "link/transport/LineTiming.h"

namespace hb27 {
namespace {

using Clock = std::chrono::steady_clock;

// The name the screens' own exchanges hold the line under.
constexpr std::string_view kHolder = kProgramHolder;

int MillisecondsSince(Clock::time_point from) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
}

// After a screen's wait ran out without a byte of its reply: listens on for the grace, through
// the waiter (a window keeps painting), until replyBytes have come. (A reply begun within the
// wait is still coming in, or is all there is: the next request's quiet line drains the rest.) The
// time from the request to the reply's last byte when they came, else 0. Either way the line is
// then free for the next request: what came is drained by it as stray bytes, never taken for its
// answer.
int ListenForLateAnswer(Link& link, Waiter& waiter, Clock::time_point sentAt, int replyBytes) {
    const bool came = waiter.WaitUntil(LateAnswerGrace(link), [&](std::chrono::milliseconds t) {
        const auto end = Clock::now() + t;
        for (;;) {
            if (PendingBytes(link) >= replyBytes) return true;
            // A gateway that says the panel did not answer it has had its say.
            if (!link.portOpen() || link.port.gatewayException != 0 || Clock::now() >= end)
                return false;
            std::this_thread::sleep_for(
                std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(2)));
        }
    });
    return came ? MillisecondsSince(sentAt) : 0;
}

}  // namespace

void LinkJournal::Record(Outcome outcome) {
    JournalEntry entry;
    entry.outcome = outcome;
    Record(std::move(entry));
}

void LinkJournal::Record(JournalEntry entry) {
    if (entry.time == std::chrono::system_clock::time_point{})
        entry.time = std::chrono::system_clock::now();
    {
        std::lock_guard lock(mutex_);
        last_ = std::move(entry);
        waiting_.clear();
        waitingFor_.clear();
    }
    if (changed) changed();
}

JournalEntry LinkJournal::Last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

Outcome LinkJournal::last() const {
    std::lock_guard lock(mutex_);
    return last_.outcome;
}

std::chrono::system_clock::time_point LinkJournal::time() const {
    std::lock_guard lock(mutex_);
    return last_.time;
}

void LinkJournal::SetWaiting(std::string who, std::string holder) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(who);
        waitingFor_ = std::move(holder);
    }
    if (changed) changed();
}

std::pair<std::string, std::string> LinkJournal::Waiting() const {
    std::lock_guard lock(mutex_);
    return {waiting_, waitingFor_};
}

void LinkJournal::NoteLateAnswer(int afterMs, int waitedMs) {
    std::lock_guard lock(mutex_);
    ++late_.count;
    if (afterMs > late_.slowestMs) {
        late_.slowestMs = afterMs;
        late_.waitedMs = waitedMs;
    }
}

LateAnswers LinkJournal::Late() const {
    std::lock_guard lock(mutex_);
    return late_;
}

LateAnswers LinkJournal::TakeLate() {
    std::lock_guard lock(mutex_);
    return std::exchange(late_, {});
}

void RecordOutcome(Link& link, Outcome outcome, int slave, std::pair<int, int> late) {
    JournalEntry entry;
    entry.outcome = outcome;
    entry.lateAnswerMs = late.first;
    entry.waitedMs = late.second;
    entry.hasLine = true;
    entry.portIndex = link.settings.portIndex;
    entry.slaveAddress = slave >= 0 ? static_cast<std::uint8_t>(slave) : link.settings.slaveAddress;
    entry.baudIndex = link.settings.baudIndex;
    entry.frameFormatIndex = link.settings.frameFormatIndex;
    if (outcome == Outcome::NoPort) {
        // A port let go under an exchange (nothing tried to open it since) says how it was lost.
        const int error =
            link.port.lastOpenError != 0 ? link.port.lastOpenError : link.port.lostError;
        entry.port = DiagnosePort(link.port.lastOpenPath, error);
    } else if (!link.port.isOpen() && link.port.lostError != 0) {
        entry.port = DiagnosePort(link.port.lastOpenPath, link.port.lostError);
    } else if (outcome == Outcome::Missing && link.port.gatewayException != 0) {
        entry.port =
            DiagnosePort(link.port.lastOpenPath, GatewayErrorOf(link.port.gatewayException));
    } else if ((outcome == Outcome::Missing || outcome == Outcome::Rejected) &&
               link.port.lineWarning != 0) {
        // A far end that looks like another kind of port than its name says.
        entry.port = DiagnosePort(link.port.lastOpenPath, link.port.lineWarning);
    }
    link.journal.Record(std::move(entry));
}

void LinkJournal::MarkKnown(int first, int count) {
    std::lock_guard lock(mutex_);
    for (int r = std::max(first, 0); r < first + count && r < kRegisters; ++r)
        known_.set(static_cast<std::size_t>(r));
}

bool LinkJournal::Known(int first, int count) const {
    std::lock_guard lock(mutex_);
    for (int r = first; r < first + count; ++r)
        if (r < 0 || r >= kRegisters || !known_.test(static_cast<std::size_t>(r))) return false;
    return true;
}

std::chrono::milliseconds WireTime(const LinkSettings& settings, int bytes) {
    return LineTiming::Of(settings).BytesMs(bytes);
}

std::chrono::microseconds WireTimeExact(const LinkSettings& settings, int bytes) {
    return LineTiming::Of(settings).Bytes(bytes);
}

std::chrono::microseconds QuietGap(const LinkSettings& settings) {
    return LineTiming::Of(settings).FrameGap();
}

std::chrono::milliseconds LateAnswerGrace(const Link& link) {
    return link.answerBudget;
}

void AwaitQuietLine(Link& link) {
    if (!link.portOpen()) return;
    // Behind the network the bus's silence is the server's business: what came is drained, no
    // more.
    const auto gap = PortTraits(link).keepsBusSilence ? std::chrono::microseconds::zero()
                                                      : QuietGap(link.settings);
    for (;;) {
        // Whatever is waiting belongs to no request of ours.
        if (PendingBytes(link) > 0 && DrainReply(link) > 0) link.lastActivity = Clock::now();
        if (!link.portOpen()) return;
        const auto now = Clock::now();
        const auto quietUntil = std::max(link.lastActivity + gap, link.answerMayComeUntil);
        if (now >= quietUntil) return;
        if (!WaitForBytes(
                link, std::chrono::duration_cast<std::chrono::microseconds>(quietUntil - now)) &&
            Clock::now() >= quietUntil)
            return;
    }
}

std::chrono::milliseconds ReplyWait(const LinkSettings& settings, int fixedMs, int replyBytes) {
    return LineTiming::Of(settings).ReplyWait(fixedMs, replyBytes);
}

bool EnsurePortOpen(Link& link) {
    LineHold hold(link.owner, kHolder);
    if (!link.portOpen()) {
        OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                 link.settings.baudIndex);
    }
    if (!link.portOpen()) RecordOutcome(link, Outcome::NoPort);
    return link.portOpen();
}

ReadResult ReadBlockFrom(Link& link, std::uint8_t slave, const Block& block, Waiter* waiter) {
    LineHold hold(link.owner, kHolder);
    const int expected =
        ReadReplyLastIndex(block.count, RegisterImage::BankOf(block.first).Width());
    Waiter& wait = waiter ? *waiter : *link.waiter;
    AwaitQuietLine(link);
    SendRequest(link, BuildReadRequest(link.port.txBuffer, slave, block.first, block.count));
    const auto sentAt = Clock::now();
    FrameTrace trace(link, expected + 1);  // the monitor's view, told after the exchange
    // Complete means every byte of the reply, one more than the length test below asks for.
    const auto waited = ReplyWait(link.settings, block.waitMs, expected + 1);
    wait.Wait(waited, [&] { return PendingBytes(link) > expected; });
    trace.WaitOver();
    if (PendingBytes(link) < expected) {
        // The wait is the screen's; a reply after it is not taken, but named.
        const int late =
            PendingBytes(link) == 0 ? ListenForLateAnswer(link, wait, sentAt, expected + 1) : 0;
        if (late > 0) {
            link.journal.NoteLateAnswer(late, static_cast<int>(waited.count()));
            DrainReply(link);
        }
        RecordOutcome(link, Outcome::Missing, slave, {late, static_cast<int>(waited.count())});
        return ReadResult::Missing;
    }
    // Whatever an earlier exchange left in the buffer beyond this reply plays no part: a reply one
    // byte short ends in zeros, not in a stale byte that might complete its CRC.
    link.port.rxBuffer.fill(0);
    const std::uint8_t* rx = link.port.rxBuffer.data();
    if (trace.Checked(CheckReply(link, slave)) != 3 || rx[2] != expected - 4 ||
        StoreReadReply(link.image, link.port.rxBuffer, block.first, expected) != 1) {
        RecordOutcome(link, Outcome::Rejected, slave);
        return ReadResult::Rejected;
    }
    link.journal.MarkKnown(block.first, block.count);
    RecordOutcome(link, Outcome::Read, slave);
    return ReadResult::Stored;
}

ReadResult ReadBlock(Link& link, const Block& block) {
    return ReadBlockFrom(link, link.settings.slaveAddress, block);
}

ReadResult ReadBlocks(Link& link, std::initializer_list<Block> blocks) {
    for (const Block& block : blocks) {
        const ReadResult result = ReadBlock(link, block);
        if (result != ReadResult::Stored) return result;
    }
    return ReadResult::Stored;
}

int SendWriteRequest(Link& link, const Block& block) {
    AwaitQuietLine(link);
    const int length = BuildWriteRequest(link.port.txBuffer, link.image, link.settings.slaveAddress,
                                         block.first, block.count);
    return SendRequest(link, static_cast<std::size_t>(length));
}

WriteResult WriteBlock(Link& link, const Block& block, WriteCheck check) {
    LineHold hold(link.owner, kHolder);
    SendWriteRequest(link, block);
    const auto sentAt = Clock::now();
    FrameTrace trace(link, kWriteReplyBytes);  // the monitor's view, told after the exchange
    const int expected = kWriteReplyBytes - 1;
    const auto waited = ReplyWait(link.settings, block.waitMs, kWriteReplyBytes);
    link.waiter->Wait(waited, [&] { return PendingBytes(link) >= kWriteReplyBytes; });
    trace.WaitOver();
    if (check != WriteCheck::None && PendingBytes(link) < expected) {
        const int late = PendingBytes(link) == 0
                             ? ListenForLateAnswer(link, *link.waiter, sentAt, kWriteReplyBytes)
                             : 0;
        if (late > 0) {
            link.journal.NoteLateAnswer(late, static_cast<int>(waited.count()));
            DrainReply(link);
        }
        RecordOutcome(link, Outcome::Missing, -1, {late, static_cast<int>(waited.count())});
        return WriteResult::Missing;
    }
    WriteResult result = WriteResult::Done;
    if (check == WriteCheck::Function16 &&
        trace.Checked(CheckReply(link, link.settings.slaveAddress)) != 16) {
        result = WriteResult::Rejected;
    }
    trace.Receive();  // ReceiveReply
    RecordOutcome(link, result == WriteResult::Done ? Outcome::Written : Outcome::Rejected);
    return result;
}

bool WriteBlocks(Link& link, std::initializer_list<Block> blocks, WriteCheck check,
                 const std::function<bool(const Block&, WriteResult)>& failed) {
    bool all = true;
    for (const Block& block : blocks) {
        const WriteResult result = WriteBlock(link, block, check);
        if (result == WriteResult::Done) continue;
        all = false;
        if (result == WriteResult::Missing) DrainReply(link);
        if (!failed(block, result)) break;
    }
    return all;
}

namespace {

// A fixed wait of the change, lengthened by a write reply's time on the wire, as every wait.
void CommChangeWait(Link& link, Waiter* waiter, int fixedMs) {
    (waiter ? waiter : link.waiter)->Wait(ReplyWait(link.settings, fixedMs, kWriteReplyBytes), {});
}

}  // namespace

bool ServerLineFixed(const Link& link) {
    return !PortTraits(link).setsLine();
}

CommChangeResult SendCommChange(Link& link, Waiter* waiter) {
    LineHold hold(link.owner, kHolder);  // the whole change: nobody may send between its writes
    if (ServerLineFixed(link) &&
        (static_cast<std::uint8_t>(link.image[4001] & 0xFF) != link.settings.frameFormatIndex ||
         BaudIndexOfSpeedCode(static_cast<int>(link.image[4002])) != link.settings.baudIndex))
        return CommChangeResult::LineFixed;
    // The panel answers at its old settings, then takes the new ones; the reply is looked at only
    // for a refusal.
    SendWriteRequest(link, kPanelCommBlock);
    {
        FrameTrace trace(link, kWriteReplyBytes);  // the monitor's view, told after the exchange
        CommChangeWait(link, waiter, screen_exchanges::kCommChange.waitMs);
        trace.WaitOver();
        if (PendingBytes(link) > 0 &&
            trace.Checked(CheckReply(link, link.settings.slaveAddress)) < 0 &&
            link.port.rxBuffer[1] == ExceptionReplyOf(kWriteMultipleRegisters)) {
            RecordOutcome(link, Outcome::Rejected);
            return CommChangeResult::Refused;
        }
    }
    const auto format = static_cast<std::uint8_t>(link.image[4001] & 0xFF);
    const std::uint8_t baud = BaudIndexOfSpeedCode(static_cast<int>(link.image[4002]));
    const TransportTraits::LineSetting setting = PortTraits(link).lineSetting;
    if (setting == TransportTraits::LineSetting::OnConnection) {
        // The server's line moves on the open connection (a server may keep its device busy a
        // while after a connection ends, so it is not dropped and made again).
        SetPortLine(link, format, baud);
    } else if (setting == TransportTraits::LineSetting::Reopen) {
        ClosePort(link);
        link.settings.frameFormatIndex = format;
        link.settings.baudIndex = baud;
        OpenPort(link, link.settings.portIndex, format, baud);
    }
    CommChangeWait(link, waiter, screen_exchanges::kCommChangeSettleMs);
    DrainReply(link);

    // Once more at the new settings, in case the first never reached the panel.
    SendWriteRequest(link, kPanelCommBlock);
    FrameTrace trace(link, kWriteReplyBytes);
    CommChangeWait(link, waiter, screen_exchanges::kCommChangeAgain.waitMs);
    trace.WaitOver();
    if (PendingBytes(link) > 0) trace.Receive();  // ReceiveReply
    return CommChangeResult::Sent;
}

CommCheck CheckCommChange(Link& link, Waiter* waiter) {
    LineHold hold(link.owner, kHolder);
    CommCheck check;
    if (!EnsurePortOpen(link)) return check;
    DrainReply(link);
    const std::uint32_t written[] = {link.image[4000], link.image[4001], link.image[4002]};
    const auto address = static_cast<std::uint8_t>(written[0]);
    check.read = ReadBlockFrom(link, address, {4000, 3, 300}, waiter);
    check.same = check.read == ReadResult::Stored;
    for (int i = 0; i < 3; ++i) {
        check.back[i] = link.image[4000 + i];
        if ((check.back[i] & 0xFFFF) != (written[i] & 0xFFFF)) check.same = false;
        link.image[4000 + i] = written[i];  // the image keeps what was asked of the panel
    }
    return check;
}

bool ConfirmCommChange(Link& link) {
    return CheckCommChange(link).same;
}

}  // namespace hb27
