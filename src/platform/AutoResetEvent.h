#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// An event that lets one waiter through per Set and then resets itself;
// Sets while nobody waits do not add up. Any thread may Set and Wait.
class AutoResetEvent {
public:
    AutoResetEvent() = default;
    ~AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Answers WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the finite
    // timeout passed first; INFINITE waits without limit.
    uint32_t Wait(uint32_t timeoutMilliseconds);
    void Set();

private:
    std::mutex _mutex; // guards _signalled
    std::condition_variable _changed;
    bool _signalled = false;
};

} // namespace platform
