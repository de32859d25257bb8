/*
 * Tests a thread pool through its public calls: work runs off the calling thread, Shutdown
 * finishes the queue and then refuses more, and a throwing item leaves the worker able to go on.
 * Work items report back through promises, so an item that is lost shows up as a test that hangs.
 */
#include "platform/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace {

using platform::ThreadPool;

TEST(ThreadPool, RunsEveryItemOffTheCallingThread)
{
    ThreadPool pool(3);
    constexpr int kItems = 50;
    std::atomic<int> done{0};
    std::atomic<bool> ranOnCaller{false};
    const auto caller = std::this_thread::get_id();
    std::promise<void> allDone;
    for (int i = 0; i < kItems; ++i) {
        ASSERT_TRUE(pool.Submit([&] {
            if (std::this_thread::get_id() == caller)
                ranOnCaller = true;
            // Each increment returns a different number, so exactly one item sees 50 and sets the
            // promise; a second set_value would throw.
            if (++done == kItems)
                allDone.set_value();
        }));
    }
    allDone.get_future().wait();
    EXPECT_FALSE(ranOnCaller);
}

TEST(ThreadPool, ShutdownFinishesQueuedWorkThenRefusesMore)
{
    ThreadPool pool(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = false;
    bool second = false;
    ASSERT_TRUE(pool.Submit([&] {
        released.wait();
        first = true;
    }));
    ASSERT_TRUE(pool.Submit([&] { second = true; }));
    // The first item blocks the only worker until release is set, so Shutdown needs a thread of
    // its own: called here before set_value, it would wait for that item forever.
    std::thread stopper([&] { pool.Shutdown(); });
    release.set_value();
    stopper.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(pool.Submit([] {}));
    pool.Shutdown();
}

TEST(ThreadPool, WorkerSurvivesAThrowingItem)
{
    ThreadPool pool(1);
    ASSERT_TRUE(pool.Submit([] { throw std::runtime_error("broken work item"); }));
    // An int is no std::exception, so a handler for that type alone would miss it.
    ASSERT_TRUE(pool.Submit([] { throw 7; }));
    std::promise<void> ran;
    ASSERT_TRUE(pool.Submit([&] { ran.set_value(); }));
    ran.get_future().wait();
}

TEST(ThreadPool, SystemPoolIsSharedAndRunsWork)
{
    EXPECT_EQ(&ThreadPool::System(), &ThreadPool::System());
    EXPECT_GE(ThreadPool::System().WorkerCount(), 1u);
    std::promise<int> result;
    ASSERT_TRUE(ThreadPool::System().Submit([&] { result.set_value(5); }));
    EXPECT_EQ(result.get_future().get(), 5);
}

} // namespace
