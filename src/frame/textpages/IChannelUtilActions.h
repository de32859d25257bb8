#pragma once

#include <cstdint>

// What a text page's channel menu may do with a channel, and whether the
// station allows it. GUI thread.
class IChannelUtilActions {
public:
    virtual ~IChannelUtilActions() = default;
    virtual bool IsConfigAllowed() const = 0;
    virtual bool IsSkipChannelAllowed() const = 0;
    virtual void LaunchConfigTool(int32_t channel) = 0;
    // Asks the operator's password itself; false when refused or failed.
    virtual bool SkipChannel(int32_t channel) = 0;
};
