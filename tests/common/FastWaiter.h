#pragma once
// A waiter for tests: returns shortly after the reply is complete instead of sleeping the whole
// fixed wait. A reply that never comes still costs the whole wait.

#include <thread>

#include "link/exchange/Transaction.h"

namespace hb27::test {

class FastWaiter final : public Waiter {
public:
    // settle: how long to wait on after the reply is complete, for bytes that trail it.
    explicit FastWaiter(std::chrono::milliseconds settle = std::chrono::milliseconds(20))
        : settle_(settle) {}

    void Wait(std::chrono::milliseconds duration,
              const std::function<bool()>& replyComplete) override {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + duration;
        ++waits;
        while (Clock::now() < end) {
            if (replyComplete && replyComplete()) {
                std::this_thread::sleep_for(std::min<Clock::duration>(settle_, end - Clock::now()));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int waits = 0;

private:
    std::chrono::milliseconds settle_;
};

}  // namespace hb27::test
