/*
 * Hands one line from thread to thread as a nesting lock with a first-come queue. Acquire,
 * TryAcquire and Claim each ask MayTakeLocked and then take through TakeLocked; Acquire and Claim
 * leave a refused thread in the queue, TryAcquire does not. Release undoes one take and, at the
 * last one, wakes the waiters. The methods ending in Locked expect the caller to hold mutex_.
 */
#include "link/exchange/LineOwner.h"

#include <algorithm>

namespace hb27 {

// Free for this thread: held by nobody else, and nobody queued before it.
bool LineOwner::MayTakeLocked(std::thread::id self) const {
    if (depth_ > 0) return owner_ == self;
    return queue_.empty() || queue_.front().thread == self;
}

void LineOwner::EnqueueLocked(std::thread::id self, std::string_view who) {
    // A thread that polls Claim keeps its one place instead of adding another each time.
    const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                    [&](const Waiter& w) { return w.thread == self; });
    if (!queued) queue_.push_back({self, std::string(who)});
}

void LineOwner::TakeLocked(std::thread::id self, std::string_view who) {
    if (!queue_.empty() && queue_.front().thread == self) queue_.pop_front();
    if (depth_++ == 0) {
        owner_ = self;
        holder_ = std::string(who);
    }
}

void LineOwner::Acquire(std::string_view who,
                        const std::function<void(const std::string& holder)>& waiting) {
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (!MayTakeLocked(self)) {
        EnqueueLocked(self, who);
        if (waiting) {
            const std::string holder = depth_ > 0 ? holder_ : queue_.front().name;
            // The callback runs unlocked so that it can call Holder() without deadlock; the place
            // taken in the queue above keeps this thread's turn meanwhile.
            lock.unlock();
            waiting(holder);
            lock.lock();
        }
        free_.wait(lock, [&] { return MayTakeLocked(self); });
    }
    TakeLocked(self, who);
}

bool LineOwner::TryAcquire(std::string_view who) {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (!MayTakeLocked(self)) return false;
    TakeLocked(self, who);
    return true;
}

bool LineOwner::Claim(std::string_view who) {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (MayTakeLocked(self)) {
        TakeLocked(self, who);
        return true;
    }
    EnqueueLocked(self, who);
    return false;
}

void LineOwner::Release() {
    std::function<void()> released;
    {
        std::lock_guard lock(mutex_);
        if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
        if (--depth_ > 0) return;
        owner_ = {};
        holder_.clear();
        released = released_;
    }
    // All are woken because only the front of the queue may go on, and notify_one could wake
    // another.
    free_.notify_all();
    if (released) released();
}

std::string LineOwner::Holder() const {
    std::lock_guard lock(mutex_);
    return holder_;
}

bool LineOwner::HeldHere() const {
    std::lock_guard lock(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

void LineOwner::SetReleased(std::function<void()> released) {
    std::lock_guard lock(mutex_);
    released_ = std::move(released);
}

}  // namespace hb27
