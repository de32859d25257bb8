#pragma once

// Powering the machine off. The real implementation does nothing unless a
// station setting allows machine changes; tests use fakes.
class IMachinePower {
public:
    virtual ~IMachinePower() = default;
    // True when this process may power the machine off.
    virtual bool EnableShutdownPrivilege() = 0;
    // Powers off without letting programs refuse; true when it was started.
    virtual bool ShutdownForced() = 0;
};
