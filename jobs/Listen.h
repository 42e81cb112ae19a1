#pragma once
// Listening to the line, once for the monitor and hb27ctl listen: the line held (so that nothing
// of ours sends meanwhile), opened at the link's settings when it is closed, and every byte that
// passes handed to a Listener with the time it came, until the time is up or the caller stops
// it; nothing is ever sent. The frames heard go to `heard` as they are made.
//
//   Listener listener({.timing = LineTiming::Of(link.settings)});
//   jobs::ListenPlan plan{.duration = 10s, .cancel = &stop, .heard = [](auto frames) {...}};
//   jobs::ListenOutcome o = jobs::Listen(link, listener, plan);   // o.status, listener.counts()

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "link/exchange/Link.h"
#include "link/exchange/Listener.h"

namespace hb27::jobs {

struct ListenPlan {
    std::chrono::milliseconds duration{0};  // 0: until cancelled
    const std::atomic<bool>* cancel = nullptr;
    // The frames made since the last call, on the listening thread, while it holds the line.
    std::function<void(std::vector<HeardFrame>)> heard;
    // Told once the line is open and listening begins, with the listener's time 0.
    std::function<void(std::chrono::system_clock::time_point)> started;
    // The line's holder while listening (LineOwner.h).
    std::string holder = kListenHolder;
};

enum class ListenStatus {
    Listened,    // for the whole time, or until stopped
    PortFailed,  // the port would not open: link.port.lastOpenError says why
    LineLost,    // the line went away while listening: link.port.lostError says why
};

struct ListenOutcome {
    ListenStatus status = ListenStatus::Listened;
    std::chrono::system_clock::time_point began{};  // the listener's time 0
    ListenTime listened{0};                         // how long it listened
    bool cancelled = false;

    bool Ok() const { return status == ListenStatus::Listened; }
};

ListenOutcome Listen(Link& link, Listener& listener, const ListenPlan& plan);

}  // namespace hb27::jobs
