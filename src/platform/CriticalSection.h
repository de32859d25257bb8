#pragma once

#include <mutex>

namespace platform {

// A lock that its owning thread may enter again; each Enter needs its Leave.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { _mutex.lock(); }
    void Leave() { _mutex.unlock(); }

private:
    std::recursive_mutex _mutex;
};

} // namespace platform
