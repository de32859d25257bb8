#pragma once

#include <chrono>

// The calling thread's short waits, so that tests need not wait.
class IThreadSleep {
public:
    virtual ~IThreadSleep() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};
