// The live history: bounded whatever runs how long, and reduced to what a chart's columns show
// without losing a gap, a low or a high.

#include <gtest/gtest.h>

#include <algorithm>

#include "live/History.h"

namespace hb27 {
namespace {

TEST(History, KeepsAtMostItsLimitDroppingTheOldestFirst) {
    History h(1000);
    for (int i = 0; i < 10000; ++i) {
        h.Add(7500, i, static_cast<float>(i));
        h.Add(7501, i, -static_cast<float>(i));
    }
    EXPECT_LE(h.Total(), 1000u);
    EXPECT_GE(h.Total(), 900u);
    EXPECT_EQ(h.Of(7500).back().ms, 9999);
    EXPECT_EQ(h.Of(7501).back().ms, 9999);
    EXPECT_GT(h.Of(7500).front().ms, 9000);
    EXPECT_LE(h.Bytes(), 1000u * sizeof(Sample));
}

TEST(History, ReducedKeepsEveryColumnsLowHighAndGap) {
    History h;
    // A day of 1 s samples: a sine with one spike, one dip and one gap.
    const int n = 86400;
    for (int i = 0; i < n; ++i) {
        float v = static_cast<float>(i % 100);
        if (i == 40000) v = 1000;
        if (i == 50000) v = -1000;
        h.Add(7500, i * 1000LL, i == 60000 ? History::kGap : v);
    }
    const auto drawn = h.Reduced(7500, 0, (n - 1) * 1000LL, 800);
    EXPECT_LE(drawn.size(), 800u * 4);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const Sample& a, const Sample& b) { return a.ms < b.ms; }));
    auto has = [&](auto pred) { return std::any_of(drawn.begin(), drawn.end(), pred); };
    EXPECT_TRUE(has([](const Sample& s) { return s.value == 1000; }));
    EXPECT_TRUE(has([](const Sample& s) { return s.value == -1000; }));
    EXPECT_TRUE(has([](const Sample& s) { return s.Gap(); }));
    // Few samples come back as they are.
    EXPECT_EQ(h.Reduced(7500, 0, 99000, 800).size(), 100u);
    EXPECT_TRUE(h.Reduced(7501, 0, 99000, 800).empty());
}

}  // namespace
}  // namespace hb27
