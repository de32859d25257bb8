#pragma once

namespace Drawing {

// Owning a handle means owning the timer: destroying it cancels the timer.
class ITimerHandle {
public:
    virtual ~ITimerHandle() = default;
};

} // namespace Drawing
