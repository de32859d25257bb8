#pragma once

class IReplayServerView;

// A local input that feeds the replay server (the NMEA replay input).
class IReplayInput {
public:
    virtual ~IReplayInput() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // The dialog that shows the input's values, or null; GUI thread.
    virtual void SetView(IReplayServerView*) {}
    // Set while the input's port cannot be opened; any thread.
    virtual bool IsComError() const { return false; }
};
