#pragma once
// Every frame the link tells its observer, kept as the traffic monitor would see them, for tests
// that check what crossed the line. Frames may be told on a job's thread: the record is locked.
//
//   FrameRecorder recorder;  link.observer = &recorder;  ...
//   recorder.Count(FrameDirection::Request)

#include <cstdint>
#include <mutex>
#include <vector>

#include "link/exchange/FrameObserver.h"

namespace hb27::test {

class FrameRecorder final : public FrameObserver {
public:
    void FrameSeen(const FrameRecord& record) override {
        std::lock_guard lock(mutex);
        records.push_back(record);
    }
    // How many frames of one direction were told.
    int Count(FrameDirection d) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const FrameRecord& r : records)
            n += r.direction == d;
        return n;
    }
    std::size_t Requests() { return static_cast<std::size_t>(Count(FrameDirection::Request)); }
    // The bytes of each stray burst, in order.
    std::vector<std::vector<std::uint8_t>> Stray() {
        std::lock_guard lock(mutex);
        std::vector<std::vector<std::uint8_t>> out;
        for (const FrameRecord& r : records)
            if (r.direction == FrameDirection::Stray) out.push_back(r.bytes);
        return out;
    }

    std::mutex mutex;
    std::vector<FrameRecord> records;
};

}  // namespace hb27::test
