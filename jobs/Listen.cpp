// Listening to the line: the line held, nothing sent, every byte handed to the listener (Listen.h).

#include "jobs/Listen.h"

#include <array>

namespace hb27::jobs {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for bytes lasts: the longest a stop or the end of the time waits, and how
// often a quiet line is told to the listener.
constexpr std::chrono::milliseconds kListenSlice{10};

}  // namespace

ListenOutcome Listen(Link& link, Listener& listener, const ListenPlan& plan) {
    LineHold hold(link.owner, plan.holder);
    ListenOutcome outcome;
    if (!link.portOpen() && OpenPort(link, link.settings.portIndex, link.settings.frameFormatIndex,
                                     link.settings.baudIndex) != 1)
        return {.status = ListenStatus::PortFailed};
    // What waited before the start is the tail of something: not heard whole.
    link.port.line->DropWaiting();
    const auto began = Clock::now();
    outcome.began = std::chrono::system_clock::now();
    if (plan.started) plan.started(outcome.began);
    const auto since = [&](Clock::time_point t) {
        return std::chrono::duration_cast<ListenTime>(t - began);
    };
    const auto tell = [&] {
        std::vector<HeardFrame> frames = listener.Take();
        if (!frames.empty() && plan.heard) plan.heard(std::move(frames));
    };
    std::array<std::uint8_t, kFrameBufferSize> buffer{};
    for (;;) {
        const auto now = Clock::now();
        if (plan.cancel && plan.cancel->load()) {
            outcome.cancelled = true;
            break;
        }
        if (plan.duration.count() > 0 && now - began >= plan.duration) break;
        WaitForBytes(link, kListenSlice);
        const int n = ReadBytes(link, buffer.data(), buffer.size());
        const auto at = Clock::now();
        if (n < 0 || !link.portOpen()) {
            outcome.status = ListenStatus::LineLost;
            break;
        }
        if (n > 0) {
            listener.Feed(buffer.data(), static_cast<std::size_t>(n), since(at));
            link.lastActivity = at;  // our next request waits for the bus's silence after it
        } else {
            listener.Idle(since(at));
        }
        tell();
    }
    // What has arrived by the end is heard too.
    for (int n; outcome.status == ListenStatus::Listened &&
                (n = ReadBytes(link, buffer.data(), buffer.size())) > 0;)
        listener.Feed(buffer.data(), static_cast<std::size_t>(n), since(Clock::now()));
    outcome.listened = since(Clock::now());
    listener.Finish(outcome.listened);
    tell();
    return outcome;
}

}  // namespace hb27::jobs
