#pragma once

// What the application holds of the configuration tool it started. Called
// from the set-up check's thread.
class IConfigToolHolder {
public:
    virtual ~IConfigToolHolder() = default;
    // The application holds the tool's process or identifier.
    virtual bool HoldsTool() const = 0;
    // Completes the tool's cancel: closes what the application holds and
    // clears its bookkeeping.
    virtual void CompleteToolCancel() = 0;
};
