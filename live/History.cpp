/*
 * Keeps one time-ordered queue of samples per register and a count across them all that decides
 * when old samples go. Adding appends and, past the limit, trims; the reading side finds the time
 * span held or thins a stretch for a chart. Each register's samples must arrive in rising time,
 * since the thinning searches by time and the span looks at queue ends. Nothing here locks, so
 * callers must not overlap.
 */
#include "live/History.h"

#include <algorithm>

namespace hb27 {

void History::Add(int reg, std::int64_t ms, float value) {
    series_[reg].push_back({ms, value});
    ++total_;
    if (total_ > limit_) Trim();
}

void History::Clear() {
    series_.clear();
    total_ = 0;
}

// The longest series is looked up afresh each round, so a short one keeps its samples while
// another is longer. With a limit of 1000000 and a single series of 1000001, 100000 samples go at
// once and the next 99999 additions need no trim.
void History::Trim() {
    // Each series gives up its share, the oldest samples first.
    while (total_ > limit_) {
        std::size_t longest = 0;
        std::deque<Sample>* from = nullptr;
        for (auto& [reg, s] : series_) {
            if (s.size() > longest) {
                longest = s.size();
                from = &s;
            }
        }
        if (!from) return;
        // A tenth of the longest at a time keeps trimming rare.
        const std::size_t drop = std::min(longest, std::max<std::size_t>(1, longest / 10));
        from->erase(from->begin(), from->begin() + static_cast<std::ptrdiff_t>(drop));
        total_ -= drop;
    }
}

std::vector<int> History::Registers() const {
    std::vector<int> out;
    for (const auto& [reg, s] : series_)
        out.push_back(reg);
    return out;
}

// An unknown register gives a shared empty queue, not a new map entry. The reference is to the
// live data, which a later Add or Clear changes.
const std::deque<Sample>& History::Of(int reg) const {
    static const std::deque<Sample> none;
    const auto it = series_.find(reg);
    return it == series_.end() ? none : it->second;
}

std::int64_t History::First() const {
    std::int64_t first = 0;
    for (const auto& [reg, s] : series_)
        if (!s.empty() && (first == 0 || s.front().ms < first)) first = s.front().ms;
    return first;
}

std::int64_t History::Last() const {
    std::int64_t last = 0;
    for (const auto& [reg, s] : series_)
        if (!s.empty()) last = std::max(last, s.back().ms);
    return last;
}

std::vector<Sample> History::Reduced(int reg, std::int64_t from, std::int64_t to,
                                     int columns) const {
    const std::deque<Sample>& s = Of(reg);
    std::vector<Sample> out;
    auto begin = std::lower_bound(s.begin(), s.end(), from,
                                  [](const Sample& a, std::int64_t t) { return a.ms < t; });
    auto end = std::upper_bound(begin, s.end(), to,
                                [](std::int64_t t, const Sample& a) { return t < a.ms; });
    const std::size_t n = static_cast<std::size_t>(end - begin);
    columns = std::max(columns, 1);
    if (n <= static_cast<std::size_t>(columns) * 4) {
        out.assign(begin, end);
        return out;
    }
    out.reserve(static_cast<std::size_t>(columns) * 4);
    // Both ends count, hence the + 1: 0 to 7999 in 800 columns gives 10 ms each, so a sample at 25
    // falls in column 2, which ends before 30.
    const double width = static_cast<double>(to - from + 1) / columns;
    auto it = begin;
    while (it != end) {
        const auto column = static_cast<std::int64_t>(static_cast<double>(it->ms - from) / width);
        const auto columnEnd = from + static_cast<std::int64_t>((column + 1) * width);
        const Sample first = *it;
        Sample low = first, high = first, last = first;
        bool gap = first.Gap();
        const Sample* gapAt = gap ? &*it : nullptr;
        // Stepping past the first sample before the test makes each round consume at least one, so
        // the outer loop ends.
        for (++it; it != end && it->ms < columnEnd; ++it) {
            last = *it;
            if (it->Gap()) {
                if (!gap) gapAt = &*it;
                gap = true;
                continue;
            }
            // A column opening with a gap starts low and high as NaN, against which comparisons
            // are false; the Gap test lets the first real value in.
            if (low.Gap() || it->value < low.value) low = *it;
            if (high.Gap() || it->value > high.value) high = *it;
        }
        // In time order: first, the lower and higher of low/high by time, a gap, last.
        std::vector<Sample> column4{first};
        if (!low.Gap() && !high.Gap()) {
            if (low.ms <= high.ms) {
                column4.push_back(low);
                column4.push_back(high);
            } else {
                column4.push_back(high);
                column4.push_back(low);
            }
        }
        if (gapAt) column4.push_back(*gapAt);
        column4.push_back(last);
        std::sort(column4.begin(), column4.end(),
                  [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
        // One sample may be first, lowest and last at once; equal time and gap state drop the
        // repeats.
        for (const Sample& p : column4)
            if (out.empty() || out.back().ms != p.ms || out.back().Gap() != p.Gap())
                out.push_back(p);
    }
    return out;
}

}  // namespace hb27
