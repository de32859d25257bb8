#include "platform/RunOnThreadPoolAndWait.h"

#include "platform/AutoResetEvent.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ThreadPool.h"
#include "platform/Win32Constants.h"

namespace platform {

namespace {

// Signals the waiting caller however the function ends.
class SignalOnExit {
public:
    explicit SignalOnExit(AutoResetEvent& event)
        : _event(event)
    {}
    ~SignalOnExit() { _event.Set(); }
    SignalOnExit(const SignalOnExit&) = delete;
    SignalOnExit& operator=(const SignalOnExit&) = delete;

private:
    AutoResetEvent& _event;
};

void ThreadPoolStartRoutine(AutoResetEvent& done, const std::function<void()>& function)
{
    SignalOnExit signal(done);
    function();
}

} // namespace

void RunOnThreadPoolAndWait(const std::function<void()>& function)
{
    RunOnThreadPoolAndWait(function, platform::ThreadPool::System());
}

void RunOnThreadPoolAndWait(const std::function<void()>& function, platform::ThreadPool& pool)
{
    AutoResetEvent done;
    const bool bRes = pool.Submit([&done, &function] { ThreadPoolStartRoutine(done, function); });
    DRAWING_ASSERT(bRes);
    // Never wait for a work item that was not queued (the operator may have
    // chosen to ignore the report above).
    if (!bRes)
        return;
    done.Wait(INFINITE);
}

} // namespace platform
