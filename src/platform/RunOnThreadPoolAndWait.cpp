#include "platform/RunOnThreadPoolAndWait.h"

#include "platform/AutoResetEvent.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/ThreadPool.h"
#include "platform/Win32Constants.h"

#include <optional>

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

void ThreadPoolStartRoutine(AutoResetEvent& done, const std::function<void()>& function,
                            const std::atomic<int32_t>* run)
{
    SignalOnExit signal(done);
    // The work is the caller's: the caller's run flag ends its remote calls.
    std::optional<RemoteCallRunFlag> boundCalls;
    if (run != nullptr)
        boundCalls.emplace(*run);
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
    const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
    const bool bRes = pool.Submit([&done, &function, run] { ThreadPoolStartRoutine(done, function, run); });
    DRAWING_ASSERT(bRes);
    // Never wait for a work item that was not queued (the operator may have
    // chosen to ignore the report above).
    if (!bRes)
        return;
    done.Wait(INFINITE);
}

} // namespace platform
