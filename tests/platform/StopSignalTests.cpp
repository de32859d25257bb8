/*
 * Puts threads to sleep on a stop signal and checks that one raise wakes them all and stays in
 * force. Sleep returns true when its time ran out and false when the signal was raised.
 */
#include "platform/StopSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Wide of every sleep below, for a loaded machine.
constexpr milliseconds kLongSleep{30000};
// Far below the 30 second sleep, so a sleeper that was not woken fails the check.
constexpr milliseconds kAtOnce{5000};

TEST(StopSignalTest, ARaiseEndsEverySleepAtOnceAndEveryLaterOne)
{
    platform::StopSignal stop;
    EXPECT_TRUE(stop.Sleep(milliseconds(1)));
    EXPECT_FALSE(stop.IsRaised());

    bool firstSlept = true;
    bool secondSlept = true;
    const steady_clock::time_point start = steady_clock::now();
    std::thread first([&] { firstSlept = stop.Sleep(kLongSleep); });
    std::thread second([&] { secondSlept = stop.Sleep(kLongSleep); });
    // Gives both threads time to fall asleep; one that comes late must return at once too.
    std::this_thread::sleep_for(milliseconds(50));
    stop.Raise();
    first.join();
    second.join();
    EXPECT_LT(steady_clock::now() - start, kAtOnce);
    EXPECT_FALSE(firstSlept);
    EXPECT_FALSE(secondSlept);
    EXPECT_TRUE(stop.IsRaised());

    const steady_clock::time_point later = steady_clock::now();
    EXPECT_FALSE(stop.Sleep(kLongSleep));
    EXPECT_LT(steady_clock::now() - later, kAtOnce);
}

} // namespace
