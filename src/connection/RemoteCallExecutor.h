#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

// Runs the remote calls' work items. A call blocks its thread until its
// server answers, which may be long after its caller gave up, so the pool
// grows instead of making later calls queue behind hung ones; idle threads
// end after a while. Threads hold the pool's state, never the pool object.
class RemoteCallExecutor {
public:
    static constexpr std::size_t kMaxThreads = 256;
    static constexpr std::chrono::seconds kIdleLifetime{20};

    RemoteCallExecutor();
    ~RemoteCallExecutor();
    RemoteCallExecutor(const RemoteCallExecutor&) = delete;
    RemoteCallExecutor& operator=(const RemoteCallExecutor&) = delete;

    // False when the work item could not be queued.
    bool Submit(std::function<void()> work);
    // Waits until no work item is queued or running; false at the time-out.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // The process's executor; never destroyed, so late work items outlive
    // static destruction safely.
    static RemoteCallExecutor& Instance();

private:
    struct State;
    static void Worker(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};
