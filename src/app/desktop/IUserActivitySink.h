#pragma once

// Where the operator's activity at this station goes: true at every
// activity, false when it ended. GUI thread.
class IUserActivitySink {
public:
    virtual ~IUserActivitySink() = default;

    virtual void OnUserActivity(bool active) = 0;
};
