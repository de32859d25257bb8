#pragma once

#include <cstdint>

// The configuration tool this station started, and the configuration lock
// it holds while it edits. GUI thread.
class IConfigTool {
public:
    virtual ~IConfigTool() = default;
    // 0 while none is remembered.
    virtual int64_t ConfigToolProcessId() const = 0;
    virtual void ForgetConfigTool() = 0;
    virtual void LockConfig() = 0;
    virtual void UnlockConfig() = 0;
};
