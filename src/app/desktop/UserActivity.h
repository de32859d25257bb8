#pragma once

#include <cstdint>

class IUserActivitySink;

// Whether the operator is active at this station: key presses and wheel
// turns, and cursor moves of more than kMoveThresholdPx, count as activity;
// kIdlePeriodMs without any ends it. Each change, and each activity, is
// reported so that the activity channel gets written. GUI thread.
class UserActivity {
public:
    static constexpr uint32_t kIdlePeriodMs = 1500;
    static constexpr int32_t kMoveThresholdPx = 5;

    struct Switches {
        // USERACTIONZENTAVIALONLY with a CHECKMOUSEMOVECHANNEL above 0.
        bool tracking = false;
        // USERACTIONCHECKKEYPRESSZENTAVIALONLY.
        bool keys = false;
        // USERACTIONCHECKMOUSEMOVEZENTAVIALONLY.
        bool mouse = false;
    };

    // The sink must outlive this object.
    UserActivity(Switches switches, IUserActivitySink& sink);

    // A key press, system key press or wheel turn at tick nowMs.
    void OnKeyOrWheel(uint32_t nowMs);
    // The cursor in the main window's client coordinates (a mouse move or
    // a timer message).
    void OnPositionSample(int32_t x, int32_t y, uint32_t nowMs);
    // Any other message: only the idle check.
    void OnOtherMessage(uint32_t nowMs);

    bool IsActive() const { return _active; }
    const Switches& GetSwitches() const { return _switches; }

private:
    void MarkActive(uint32_t nowMs);
    void CheckIdle(uint32_t nowMs);

    Switches _switches;
    IUserActivitySink& _sink;
    bool _active = false;
    uint32_t _lastActivityMs = 0;
    int32_t _lastX = 0;
    int32_t _lastY = 0;
};
