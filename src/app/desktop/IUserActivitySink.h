#pragma once

// What counts as the operator's activity, as the station's settings say now.
struct UserActivitySwitches {
    // USERACTIONZENTAVIALONLY with a CHECKMOUSEMOVECHANNEL above 0.
    bool tracking = false;
    // USERACTIONCHECKKEYPRESSZENTAVIALONLY.
    bool keys = false;
    // USERACTIONCHECKMOUSEMOVEZENTAVIALONLY.
    bool mouse = false;
};

// The station's side of the operator's activity: its one activity flag,
// true at every activity and false when it ended (other programs may set it
// too), and the switches, which the Client Properties may change at any
// time. GUI thread.
class IUserActivitySink {
public:
    virtual ~IUserActivitySink() = default;

    virtual void OnUserActivity(bool active) = 0;
    virtual bool IsUserActive() const = 0;
    virtual UserActivitySwitches ActivitySwitches() const = 0;
};
