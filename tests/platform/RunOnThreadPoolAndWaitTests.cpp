/*
 * Exercises a call that hands a function to a thread pool and blocks until it has finished. The
 * caller must see the function's results, lend it its remote-call run flag, and be released even
 * when the function throws or cannot be queued. A recording reporter catches fatal reports, which
 * only the unqueued case should make.
 */
#include "platform/RunOnThreadPoolAndWait.h"

#include "TestSupport/RecordingFatalReporter.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::RunOnThreadPoolAndWait;

TEST(RunOnThreadPoolAndWait, ResultIsVisibleWhenTheCallReturns)
{
    TestSupport::RecordingFatalReporter reports;
    // Neither variable is atomic: the wait itself must order the pool thread's writes before the
    // reads below.
    int result = 0;
    std::thread::id ranOn;
    RunOnThreadPoolAndWait([&] {
        ranOn = std::this_thread::get_id();
        result = 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(reports.Empty());
}

// A worker whose stop drops its run flag waits for no server in the pool
// either: the pooled function's remote calls are bound to the caller's flag,
// and to none where the caller has none.
TEST(RunOnThreadPoolAndWait, ThePooledCallsAreBoundToTheCallersRunFlag)
{
    TestSupport::RecordingFatalReporter reports;
    const std::atomic<int32_t> run{1};
    const std::atomic<int32_t>* seen = nullptr;
    {
        // The binding lasts for this scope, so the second call below starts from a caller with no
        // flag. The flag is compared by address, not by value.
        const RemoteCallRunFlag boundCalls(run);
        RunOnThreadPoolAndWait([&] { seen = RemoteCallRunFlag::Current(); });
    }
    EXPECT_EQ(seen, &run);
    RunOnThreadPoolAndWait([&] { seen = RemoteCallRunFlag::Current(); });
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(reports.Empty());
}

TEST(RunOnThreadPoolAndWait, CallerIsReleasedWhenTheFunctionThrows)
{
    TestSupport::RecordingFatalReporter reports;
    EXPECT_NO_THROW(RunOnThreadPoolAndWait([] { throw std::runtime_error("remote call failed"); }));
    // Calling an empty std::function throws std::bad_function_call, so this is a second way for
    // the work to fail.
    EXPECT_NO_THROW(RunOnThreadPoolAndWait(std::function<void()>()));
    // The pool goes on working afterwards.
    bool ran = false;
    RunOnThreadPoolAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(reports.Empty());
}

TEST(RunOnThreadPoolAndWait, WorkThatCannotBeQueuedIsReportedAndNotWaitedFor)
{
    TestSupport::RecordingFatalReporter reports;
    // A separate pool is shut down here, which leaves the default one working for other tests.
    platform::ThreadPool pool(1);
    pool.Shutdown();
    bool ran = false;
    RunOnThreadPoolAndWait([&] { ran = true; }, pool);
    EXPECT_FALSE(ran);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].expression, u"bRes");
    EXPECT_EQ(reports.Reports()[0].kind, kFatalErrorAssertion);
}

TEST(RunOnThreadPoolAndWait, ManyCallersAtOnceEachGetTheirOwnResult)
{
    constexpr int kCallers = 16;
    std::vector<int> results(kCallers, -1);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        // Each function writes only its own element of a vector that is never resized, so no lock
        // is needed. The starting -1 cannot be a square and so marks a result that was never
        // written.
        callers.emplace_back([&results, i] { RunOnThreadPoolAndWait([&results, i] { results[i] = i * i; }); });
    }
    for (std::thread& caller : callers)
        caller.join();
    for (int i = 0; i < kCallers; ++i)
        EXPECT_EQ(results[i], i * i);
}

} // namespace
