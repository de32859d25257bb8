#pragma once

#include "app/desktop/IUserActivitySink.h"

#include <cstdint>

// Whether the operator is active at this station: key presses and wheel
// turns, and cursor moves of more than kMoveThresholdPx, count as activity;
// kIdlePeriodMs without any ends it, whoever set the sink's flag. Each
// change, and each activity, is reported so that the activity channel gets
// written. GUI thread.
class UserActivity {
public:
    static constexpr uint32_t kIdlePeriodMs = 1500;
    static constexpr int32_t kMoveThresholdPx = 5;

    using Switches = UserActivitySwitches;

    // The switches are asked of the station at every message, so that a
    // change in the Client Properties acts at once. The station must outlive
    // this object.
    explicit UserActivity(IUserActivitySink& station);

    // A key press, system key press or wheel turn at tick nowMs.
    void OnKeyOrWheel(uint32_t nowMs);
    // The cursor in the main window's client coordinates (a mouse move or
    // a timer message).
    void OnPositionSample(int32_t x, int32_t y, uint32_t nowMs);
    // Any other message: only the idle check.
    void OnOtherMessage(uint32_t nowMs);

    bool IsActive() const;
    Switches GetSwitches() const;

private:
    void MarkActive(uint32_t nowMs);
    void CheckIdle(uint32_t nowMs);

    IUserActivitySink& _sink;
    uint32_t _lastActivityMs = 0;
    int32_t _lastX = 0;
    int32_t _lastY = 0;
};
