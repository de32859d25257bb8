#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>

namespace Drawing::Windows {

// What the channel collector keeps of one collected channel. The records
// read as zeros until the server's first answer.
struct ChannelCollectorEntry {
    // Bindings and value histories that need the channel.
    uint32_t usageCount = 0;
    _CHANTEXTRECORD textRecord{};
    _CHANUPDATERECORD updateRecord{};
    // The value the server last sent; the record shows a written value
    // instead while the operator's write covers it.
    double receivedValue = 0.0;
    _CHANNELRDTEXT rdText{};
    // The configuration record must be (re)fetched.
    bool wantConfiguration = true;
};

} // namespace Drawing::Windows
