#pragma once
// What the live window has polled: for each register its samples in time order, a missing one
// kept as NaN (a gap, never a zero). Bounded: all series together keep at most a set number of
// samples, the oldest going first, so hours of polling hold a few megabytes.
//
//   History h;
//   h.Add(7500, msSinceEpoch, 12.5f);   h.Add(7500, later, History::kGap);
//   for (const Sample& s : h.Of(7500)) ...
//   auto drawn = h.Reduced(7500, from, to, 800);   // at most ~4 points per pixel column

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <vector>

namespace hb27 {

struct Sample {
    std::int64_t ms;  // milliseconds since the epoch
    float value;      // NaN: no value (a gap)
    bool Gap() const { return std::isnan(value); }
};

class History {
public:
    static constexpr float kGap = std::numeric_limits<float>::quiet_NaN();
    // All series together: 1 000 000 samples of 16 bytes.
    static constexpr std::size_t kDefaultLimit = 1000000;

    explicit History(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    void Add(int reg, std::int64_t ms, float value);
    void Clear();

    std::vector<int> Registers() const;
    const std::deque<Sample>& Of(int reg) const;
    std::size_t Total() const { return total_; }
    std::size_t Limit() const { return limit_; }
    // Memory the samples take, in bytes (for the window's figures).
    std::size_t Bytes() const { return total_ * sizeof(Sample); }
    // Earliest and latest time of any sample; 0 when empty.
    std::int64_t First() const;
    std::int64_t Last() const;

    // The samples of [from, to] as a chart of `columns` pixel columns can show them: in each
    // column the first, lowest, highest and last value, in time order; a gap in a column is kept.
    std::vector<Sample> Reduced(int reg, std::int64_t from, std::int64_t to, int columns) const;

private:
    void Trim();

    std::size_t limit_;
    std::size_t total_ = 0;
    std::map<int, std::deque<Sample>> series_;
};

}  // namespace hb27
