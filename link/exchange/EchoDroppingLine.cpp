// The echo-dropping line: a request's own bytes, read back and compared, dropped before the
// reply is looked for.

#include "link/exchange/EchoDroppingLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace hb27 {

int EchoDroppingLine::Open(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    expect_.clear();
    matched_ = 0;
    data_.clear();
    echoes_ = 0;
    const int error = inner_->Open(frameFormatIndex, baudIndex);
    TakeLoss();
    return error;
}

int EchoDroppingLine::Send(const std::uint8_t* frame, std::size_t length) {
    // An echo begun and never finished before the next request was none.
    Release();
    expect_.clear();
    if (dropping_) expect_.assign(frame, frame + length);
    const int sent = inner_->Send(frame, length);
    TakeLoss();
    return sent;
}

void EchoDroppingLine::Release() const {
    data_.insert(data_.end(), expect_.begin(),
                 expect_.begin() + static_cast<std::ptrdiff_t>(matched_));
    expect_.clear();
    matched_ = 0;
}

void EchoDroppingLine::Sort(std::uint8_t byte) const {
    if (expect_.empty()) {
        data_.push_back(byte);
        return;
    }
    if (byte == expect_[matched_]) {
        if (++matched_ == expect_.size()) {  // the whole request came back: drop it
            dropped_.insert(dropped_.end(), expect_.begin(), expect_.end());
            expect_.clear();
            matched_ = 0;
            ++echoes_;
        }
        return;
    }
    Release();
    data_.push_back(byte);
}

void EchoDroppingLine::Pull() const {
    // Counted is const for its callers; taking bytes in changes no setting of the line.
    Transport& inner = *inner_;
    const int n = inner.Pending();
    if (n <= 0) return;
    std::vector<std::uint8_t> in(static_cast<std::size_t>(n));
    const int got = inner.ReadCounted(in.data(), in.size());
    for (int i = 0; i < got; ++i)
        Sort(in[static_cast<std::size_t>(i)]);
}

std::vector<std::uint8_t> EchoDroppingLine::TakeStray() {
    std::vector<std::uint8_t> out = std::exchange(dropped_, {});
    const std::vector<std::uint8_t> own = inner_->TakeStray();
    out.insert(out.end(), own.begin(), own.end());
    return out;
}

void EchoDroppingLine::TakeLoss() {
    if (const int error = inner_->lost()) Lose(error);
}

int EchoDroppingLine::Pending() {
    if (!dropping_ && expect_.empty() && data_.empty()) {
        const int n = inner_->Pending();
        TakeLoss();
        return n;
    }
    Pull();
    TakeLoss();
    return static_cast<int>(data_.size());
}

int EchoDroppingLine::Counted() const {
    if (!dropping_ && expect_.empty() && data_.empty()) return inner_->Counted();
    Pull();
    return static_cast<int>(data_.size());
}

bool EchoDroppingLine::Wait(std::chrono::microseconds timeout) {
    if (!data_.empty()) return true;
    const bool some = inner_->Wait(timeout);
    TakeLoss();
    return some;
}

int EchoDroppingLine::Read(std::uint8_t* into, std::size_t room) {
    if (!dropping_ && expect_.empty() && data_.empty()) {
        const int n = inner_->Read(into, room);
        const int error = errno;
        TakeLoss();
        errno = error;
        return n;
    }
    Pull();
    TakeLoss();
    if (data_.empty()) {  // nothing but echo, or nothing at all
        errno = lost() != 0 ? lost() : EAGAIN;
        return -1;
    }
    const std::size_t n = std::min(room, data_.size());
    std::memcpy(into, data_.data(), n);
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

void EchoDroppingLine::DropWaiting() {
    data_.clear();
    inner_->DropWaiting();
    TakeLoss();
}

int EchoDroppingLine::SetLine(std::uint8_t frameFormatIndex, std::uint8_t baudIndex) {
    const int result = inner_->SetLine(frameFormatIndex, baudIndex);
    TakeLoss();
    return result;
}

}  // namespace hb27
