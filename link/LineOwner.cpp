#include "LineOwner.h"

namespace hb27 {

void LineOwner::Acquire(std::string_view who,
                        const std::function<void(const std::string& holder)>& waiting) {
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ != self) {
        if (waiting) {
            const std::string holder = holder_;
            lock.unlock();
            waiting(holder);
            lock.lock();
        }
        free_.wait(lock, [&] { return depth_ == 0; });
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
    if (depth_++ == 0) {
        owner_ = self;
        holder_ = std::string(who);
    }
    return true;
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
