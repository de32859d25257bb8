#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <vector>

// Channel records from the IO server, one per channel asked for. GUI
// thread; blocks until the server answers.
class IChannelRecordSource {
public:
    virtual ~IChannelRecordSource() = default;
    // Configuration records in the user's language; false when no server answered.
    virtual bool ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) = 0;
    // Current-value records; false when no server answered.
    virtual bool ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) = 0;
};
