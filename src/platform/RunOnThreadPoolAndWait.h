#pragma once

#include <functional>

namespace platform {

class ThreadPool;

// Runs the function once on the process's thread pool and returns when it
// has finished, without pumping messages: the function must not need the
// calling thread. Results travel back through what the function writes. The
// function's remote calls are bound to the caller's run flag, if it has one.
// An exception leaving the function releases the caller, who learns nothing
// of it; the pool reports it on stderr. An empty function throws
// std::bad_function_call on the pool thread. When the work cannot be queued
// the failure is reported and the call returns without running it.
void RunOnThreadPoolAndWait(const std::function<void()>& function);
// The same on a given pool.
void RunOnThreadPoolAndWait(const std::function<void()>& function, platform::ThreadPool& pool);

} // namespace platform
