// One thread drives the line at a time: holds nest on one thread, a second thread waits, and a
// thread that lets go and asks again at once queues behind the one already waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/exchange/LineOwner.h"

namespace hb27 {
namespace {

using namespace std::chrono_literals;

TEST(LineOwner, HoldsNestOnOneThreadAndKeepOthersOut) {
    LineOwner line;
    {
        LineHold outer(line, "job");
        LineHold inner(line, "exchange");  // the same thread again: no wait
        EXPECT_TRUE(line.HeldHere());
        EXPECT_EQ(line.Holder(), "job");
        bool other = true;
        std::thread([&] { other = line.TryAcquire("clock"); }).join();
        EXPECT_FALSE(other);
    }
    EXPECT_EQ(line.Holder(), "");
    bool other = false;
    std::thread([&] {
        other = line.TryAcquire("clock");
        if (other) line.Release();
    }).join();
    EXPECT_TRUE(other);
}

// A job that takes the line again straight after each exchange does not starve a window that
// asked for it meanwhile: the window is next.
TEST(LineOwner, AWaitingThreadGoesBeforeOneThatAsksAgain) {
    LineOwner line;
    std::atomic<bool> stop{false};
    std::atomic<int> exchanges{0};
    std::thread worker([&] {
        while (!stop) {
            LineHold hold(line, "job");
            ++exchanges;
            std::this_thread::sleep_for(1ms);
        }
    });
    while (exchanges < 3)
        std::this_thread::sleep_for(1ms);
    std::string toldHolder;
    const auto asked = std::chrono::steady_clock::now();
    line.Acquire("monitor", [&](const std::string& holder) { toldHolder = holder; });
    const int atTake = exchanges;
    const auto waited = std::chrono::steady_clock::now() - asked;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(exchanges, atTake);  // the job waits while the window holds the line
    line.Release();
    stop = true;
    worker.join();
    EXPECT_EQ(toldHolder, "job");
    EXPECT_LT(waited, 10s);  // not starved (it would wait out the whole job)
}

}  // namespace
}  // namespace hb27
