/*
 * Queues work items and runs them on detached threads started on demand. Submit, WaitIdle and the
 * workers share one State under its mutex: Submit wakes a waiting worker or, up to kMaxThreads,
 * starts another, and the worker that leaves nothing queued or running signals idle. Each thread
 * holds its own reference to State, so the destructor only sets stopping and does not wait for
 * them.
 */
#include "connection/RemoteCallExecutor.h"

#include "connection/LogCaughtException.h"

#include <deque>
#include <exception>
#include <thread>

struct RemoteCallExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    std::size_t threads = 0;
    std::size_t waiting = 0; // threads waiting for work
    std::size_t running = 0; // work items being run
    bool stopping = false;
};

RemoteCallExecutor::RemoteCallExecutor()
    : _state(std::make_shared<State>())
{}

RemoteCallExecutor::~RemoteCallExecutor()
{
    std::lock_guard lock(_state->mutex);
    _state->stopping = true;
    _state->wake.notify_all();
}

RemoteCallExecutor& RemoteCallExecutor::Instance()
{
    static RemoteCallExecutor* executor = new RemoteCallExecutor();
    return *executor;
}

bool RemoteCallExecutor::Submit(std::function<void()> work)
{
    std::unique_lock lock(_state->mutex);
    if (_state->stopping)
        return false;
    _state->queue.push_back(std::move(work));
    // A notified worker still counts as waiting until it holds the mutex again, so the count is
    // compared with the queue length: with one waiter and two queued items a second thread is
    // started.
    if (_state->waiting >= _state->queue.size()) {
        _state->wake.notify_one();
        return true;
    }
    if (_state->threads < kMaxThreads) {
        try {
            std::thread(Worker, _state).detach();
            ++_state->threads;
        } catch (const std::exception&) {
            // No new thread: the item waits for a busy one.
        }
    }
    // No thread exists to take the item. The mutex is still held, so the back entry is the one
    // just pushed.
    if (_state->threads == 0) {
        _state->queue.pop_back();
        return false;
    }
    return true;
}

bool RemoteCallExecutor::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_state->mutex);
    return _state->idle.wait_for(lock, timeout, [this] { return _state->queue.empty() && _state->running == 0; });
}

void RemoteCallExecutor::Worker(std::shared_ptr<State> state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->waiting;
        const bool woke
            = state->wake.wait_for(lock, kIdleLifetime, [&] { return !state->queue.empty() || state->stopping; });
        --state->waiting;
        // Items still queued at a stop are run first; a worker leaves once the queue is empty.
        if (!woke || state->queue.empty())
            break;
        std::function<void()> work = std::move(state->queue.front());
        state->queue.pop_front();
        ++state->running;
        lock.unlock();
        try {
            work();
        } catch (...) {
            LogCaughtException("remote call work item failed", "RemoteCallExecutor::Worker");
        }
        // Destroys the captures outside the mutex and before running drops, so WaitIdle does not
        // report idle while they are alive.
        work = nullptr;
        lock.lock();
        --state->running;
        if (state->queue.empty() && state->running == 0)
            state->idle.notify_all();
    }
    --state->threads;
}
