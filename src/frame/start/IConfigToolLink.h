#pragma once

#include <cstdint>

// The configuration tool this shell started, and the server configuration
// lock it asks for. GUI thread.
class IConfigToolLink {
public:
    virtual ~IConfigToolLink() = default;
    // 0 while none runs.
    virtual int64_t ConfigToolProcessId() const = 0;
    virtual void ForgetConfigTool() = 0;
    virtual void LockConfig() = 0;
    virtual void UnlockConfig() = 0;
};
