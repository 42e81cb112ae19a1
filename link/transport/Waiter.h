#pragma once
// How the link waits: every fixed wait of an exchange and every wait for a connection or a
// server's answer goes through a Waiter, so that a test or a window can wait its own way.

#include <chrono>
#include <functional>

namespace hb27 {

// The fixed waits. The real one sleeps the whole time and looks at nothing; a test may return
// as soon as replyComplete() holds.
class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void Wait(std::chrono::milliseconds duration,
                      const std::function<bool()>& replyComplete) = 0;
    // A wait that ends as soon as something happens (a connection made, a server's answer):
    // `ready(t)` looks for it, blocking up to t (0: just looks), and says whether it came. True
    // when it came within `timeout`. Here `ready` is handed the whole time at once; a waiter of a
    // window looks in short slices and keeps the window painting between them.
    virtual bool WaitUntil(std::chrono::milliseconds timeout,
                           const std::function<bool(std::chrono::milliseconds)>& ready) {
        return ready(timeout);
    }
};

class SleepingWaiter final : public Waiter {
public:
    void Wait(std::chrono::milliseconds duration, const std::function<bool()>&) override;
};

}  // namespace hb27
