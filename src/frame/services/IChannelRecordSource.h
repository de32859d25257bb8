#pragma once

#include "connection/BlockRead.h"
#include "connection/ChannelRecords.h"

#include <cstdint>
#include <vector>

// Channel records from the IO server, one per channel asked for. GUI
// thread; blocks until the server answers.
class IChannelRecordSource {
public:
    virtual ~IChannelRecordSource() = default;
    // Configuration records in the user's language; records become one per
    // channel only when the answer is whole, else they are left.
    virtual BlockRead ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)
        = 0;
    // Current-value records, the same way.
    virtual BlockRead ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) = 0;
};
