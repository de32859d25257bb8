#pragma once

#include "platform/IClock.h"

namespace platform {

// The machine's own clocks; the only reader of its wall clock in the
// program. Any thread.
class MachineClock final : public IClock {
public:
    std::chrono::system_clock::time_point WallNow() const override;
    std::chrono::steady_clock::time_point SteadyNow() const override;
};

} // namespace platform
