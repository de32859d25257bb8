#pragma once

#include <atomic>
#include <chrono>

namespace platform {

// A stop that a sleeping thread sees at once. A sleep's length is counted by
// the kernel from the call, on no clock a program reads: a step of the wall
// clock, or of a monotonic clock that a preloaded time library moves with
// it, neither stretches nor ends it. Any thread may raise the stop and any
// number may sleep on it.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    bool IsRaised() const noexcept { return _raised.load(); }
    // Sleeps for the duration unless the stop is raised first; false once
    // it is raised.
    bool Sleep(std::chrono::milliseconds duration);

private:
    std::atomic<bool> _raised{false};
    // Readable once raised; -1 where none could be made, and a sleep then
    // ends at its own length.
    int _wakeFd = -1;
};

} // namespace platform
