// Reading a panel for its report, and counting the line's frames meanwhile.

#include "report/Collect.h"

#include "jobs/Polling.h"
#include "link/exchange/LineOwner.h"
#include "link/exchange/Link.h"
#include "link/modbus/Frames.h"

namespace hb27::report {

HealthCounter::HealthCounter(Link& link) : link_(link), before_(link.observer) {
    link_.observer = this;
}

HealthCounter::~HealthCounter() {
    if (link_.observer == this) link_.observer = before_;
}

void HealthCounter::FrameSeen(const FrameRecord& r) {
    Health& h = health_;
    switch (r.direction) {
        case FrameDirection::Request:
            ++h.requests;
            break;
        case FrameDirection::Missing:
            if (r.waitingBytes > 0)
                ++h.shortReplies;
            else
                ++h.missing;
            break;
        case FrameDirection::Stray:
            ++h.stray;
            break;
        case FrameDirection::Reply: {
            const std::size_t n = r.bytes.size();
            if (!r.complete || n < 5) {
                ++h.shortReplies;
            } else if (ModbusCrc16(n - 3, r.bytes.data()) !=
                       static_cast<std::uint16_t>(r.bytes[n - 2] << 8 | r.bytes[n - 1])) {
                ++h.badCrc;
            } else if (r.bytes[0] != r.requestAddress) {
                ++h.wrongAddress;
            } else if (r.bytes[1] & 0x80) {
                ++h.exceptions;
            } else {
                ++h.replies;
                const int ms = r.afterMs < 0 ? 0 : r.afterMs;
                h.fastestMs = h.fastestMs < 0 ? ms : std::min(h.fastestMs, ms);
                h.slowestMs = std::max(h.slowestMs, ms);
                h.totalMs += ms;
            }
            break;
        }
        case FrameDirection::PortFailed:
        case FrameDirection::LineLost:
            break;
    }
    if (before_) before_->FrameSeen(r);
}

Collected CollectFromPanel(Engine& engine, const jobs::Control& control) {
    Link& link = engine.link();
    Collected out;
    // The line is held for the whole read: no other exchange comes between its frames, and the
    // monitor turns its watching on or off (SetObserver, which takes the line) only before or
    // after, so the counter is put in and taken out of the chain while nobody else changes it.
    LineHold hold(link.owner, engine.options.owner, engine.options.lineWaiting);
    const int lateBefore = link.journal.Late().count;
    HealthCounter counter(link);
    const jobs::ReadOutcome read = jobs::ReadBlocks(engine, jobs::AllBlocks(), control);
    out.input.madeAt = QDateTime::currentDateTime();
    out.input.backup = jobs::MakeBackup(link, read.blocks);
    if (read.failure) {
        out.failure = read.failure;
        out.input.health = counter.health();
        return out;
    }
    out.input.clockOffsetSeconds = ClockOffset(out.input.backup, out.input.madeAt);
    // The values the lines show now, as a poll of the live values reads them.
    const std::vector<int> shown = jobs::PolledRegisters(link.image, {});
    if (!shown.empty() && !control.Cancelled()) {
        const jobs::PollResult poll = jobs::PollOnce(engine, jobs::PollRanges(shown), shown);
        out.input.shown = poll.values;
    }
    out.input.health = counter.health();
    out.input.health->late = link.journal.Late().count - lateBefore;
    return out;
}

}  // namespace hb27::report
