#pragma once

#include <chrono>

namespace platform {

// The program's two clocks, kept apart by their types: the wall clock for a
// moment that is shown or stored (which the operator, a time
// synchronisation or the network may step either way), the steady clock
// for every interval, time-out, age or period (which only goes on). Any
// thread.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::chrono::system_clock::time_point WallNow() const = 0;
    virtual std::chrono::steady_clock::time_point SteadyNow() const = 0;
};

} // namespace platform
