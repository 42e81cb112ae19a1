/*
 * Lends one line to one thread at a time, re-entrantly: depth_ counts nested acquisitions, and
 * only the last Release by the owning thread frees it. Acquire blocks, TryAcquire gives up at
 * once, and Claim gives up too but reserves the next turn for its thread. The state is guarded by
 * mutex_, and both callbacks run with it unlocked.
 */
#include "LineOwner.h"

namespace hb27 {

void LineOwner::Acquire(std::string_view who,
                        const std::function<void(const std::string& holder)>& waiting) {
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    // Free for this thread: held by nobody else, and nobody else next in line.
    const auto mayTake = [&] {
        if (depth_ > 0) return owner_ == self;
        return claimant_ == std::thread::id{} || claimant_ == self;
    };
    if (!mayTake()) {
        if (waiting) {
            const std::string holder = depth_ > 0 ? holder_ : claimantName_;
            // The callback runs unlocked, so it may call back into this object. The wait below
            // tests mayTake before it sleeps, so a Release made meanwhile is not missed.
            lock.unlock();
            waiting(holder);
            lock.lock();
        }
        free_.wait(lock, mayTake);
    }
    if (claimant_ == self) {
        claimant_ = {};
        claimantName_.clear();
    }
    if (depth_++ == 0) {
        owner_ = self;
        holder_ = std::string(who);
    }
}

bool LineOwner::TryAcquire(std::string_view who) {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ != self) return false;
    if (depth_ == 0 && claimant_ != std::thread::id{} && claimant_ != self) return false;
    if (depth_++ == 0) {
        owner_ = self;
        holder_ = std::string(who);
    }
    return true;
}

bool LineOwner::Claim(std::string_view who) {
    if (TryAcquire(who)) {
        std::lock_guard lock(mutex_);
        if (claimant_ == std::this_thread::get_id()) {
            claimant_ = {};
            claimantName_.clear();
        }
        return true;
    }
    std::lock_guard lock(mutex_);
    // The first claimant keeps its place and later ones leave no mark. The claim lasts until that
    // thread succeeds in Acquire or Claim.
    if (claimant_ == std::thread::id{}) {
        claimant_ = std::this_thread::get_id();
        claimantName_ = std::string(who);
    }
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
    // All waiters are woken because a pending claim may let only one particular thread pass.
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
