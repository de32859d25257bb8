#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A fixed set of worker threads taking work items from one queue, first in,
// first out. Submit may be called from any thread. A work item that throws
// is reported on stderr and the worker goes on.
//
// The pool does not grow: work items that block for long (remote calls with
// their own time-outs) each hold a worker, and a work item that waits for
// another work item of the same pool can starve it.
class ThreadPool {
public:
    explicit ThreadPool(size_t workerCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues one work item; false once the pool is shutting down.
    bool Submit(std::function<void()> work);
    // Refuses new work, lets the workers finish what is queued, then joins
    // them. Called again, or from a worker, it does not wait for that worker.
    void Shutdown();
    size_t WorkerCount() const { return _workerCount; }

    // The process's shared pool, started on first use.
    static ThreadPool& System();

private:
    void WorkerLoop();

    const size_t _workerCount;
    std::mutex _mutex; // guards _queue and _stopping
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

} // namespace platform
