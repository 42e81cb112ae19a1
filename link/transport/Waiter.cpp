/*
 * Sleeps the calling thread for the whole duration; the reply predicate is left unnamed and never
 * called.
 */
#include "link/transport/Waiter.h"

#include <thread>

namespace hb27 {

void SleepingWaiter::Wait(std::chrono::milliseconds duration, const std::function<bool()>&) {
    std::this_thread::sleep_for(duration);
}

}  // namespace hb27
