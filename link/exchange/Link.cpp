#include "link/exchange/Link.h"

namespace hb27 {

Link::Link() : waiter(&sleepingWaiter_) {}

// The operating system would free the device at exit too, but not the lock file in /run/lock.
Link::~Link() {
    ClosePort(*this);
}

}  // namespace hb27
