#pragma once

#include <cstdint>
#include <vector>

// The operator's acknowledge of channel states. GUI thread.
class IChannelAcknowledger {
public:
    virtual ~IChannelAcknowledger() = default;
    // The station and the operator may acknowledge now.
    virtual bool CanAcknowledge() const = 0;
    // One status mask per channel; false when the request failed.
    virtual bool AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) = 0;
};
