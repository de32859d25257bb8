#pragma once

#include "connection/AlarmRecords.h"

#include <cstdint>

// The EAS cabin panel poller as the shell uses it.
class IEasPanel {
public:
    virtual ~IEasPanel() = default;
    virtual bool IsRunning() const = 0;
    virtual bool IsLinkedToPanelPc() const = 0;
    virtual int32_t GetPanelPcDimming() const = 0;
    virtual bool SwitchOnCommandChannel() = 0;
    virtual bool SwitchOnStopHornChannel() = 0;
    // Sets the run flag and starts the poller unless one runs.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The 256-entry cabin state table derived from the panel configuration
    // (the show-group table while the panel is in use).
    virtual GroupTable GetCabinStateTable() const = 0;
};
