/*
 * Submit queues work under the mutex and wakes one worker, which takes the item out under the same
 * mutex but runs it unlocked, so items run in parallel. Shutdown sets _stopping and wakes all; a
 * worker leaves only when the queue is empty.
 */
#include "platform/ThreadPool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace platform {

namespace {

// A floor for machines with few cores, and for hardware_concurrency returning 0 when the count is
// unknown.
constexpr size_t kMinSystemWorkers = 8;

} // namespace

ThreadPool::ThreadPool(size_t workerCount)
    : _workerCount(std::max<size_t>(workerCount, 1))
{
    _workers.reserve(_workerCount);
    for (size_t i = 0; i < _workerCount; ++i)
        _workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() { Shutdown(); }

bool ThreadPool::Submit(std::function<void()> work)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return false;
        _queue.push_back(std::move(work));
    }
    _wake.notify_one();
    return true;
}

void ThreadPool::Shutdown()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Taking the threads out under the lock means a second Shutdown finds none and no thread
        // is joined twice.
        workers.swap(_workers);
    }
    _wake.notify_all();
    for (std::thread& worker : workers) {
        // A thread cannot join itself, so a worker that calls Shutdown is detached.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
}

void ThreadPool::WorkerLoop()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Empty after the wait means the pool is stopping.
            if (_queue.empty())
                return;
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        // An exception leaving a thread's function would end the whole process.
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ThreadPool: work item ended with an exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "ThreadPool: work item ended with an exception\n");
        }
    }
}

ThreadPool& ThreadPool::System()
{
    static ThreadPool pool(std::max<size_t>(kMinSystemWorkers, std::thread::hardware_concurrency()));
    return pool;
}

} // namespace platform
