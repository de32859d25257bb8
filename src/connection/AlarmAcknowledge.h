#pragma once

#include "connection/CServerConnection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// The block acknowledge: alarm entries or channel numbers sent with
// _AcknowledgeBlChnn. in batches. Channels the client does not know, and
// those whose alarms are already acknowledged, are left out.
class AlarmAcknowledge {
public:
    static constexpr int32_t kEntryBatch = 128;
    static constexpr int32_t kChannelBatch = 32;
    static constexpr uint16_t kWholeChannelMask = 0x73;

    // The acknowledge word the client holds for a channel; nothing for a
    // channel it does not know.
    using KnownAcknowledge = std::function<std::optional<uint16_t>(int32_t channelNumber)>;

    // Each entry with a channel: its own alarm bit when it has an alarm
    // state, else the whole channel. Answers the number of channels sent;
    // 0 tells the caller to fall back to the general acknowledge.
    static int32_t AcknowledgeEntries(CServerConnection& connection, std::span<const AlarmListEntry> entries,
                                      const KnownAcknowledge& known,
                                      const CServerConnection::AcknowledgeArguments& arguments);
    // Every known channel whose alarms are not all acknowledged, whole.
    static int32_t AcknowledgeChannels(CServerConnection& connection, std::span<const int32_t> channelNumbers,
                                       const KnownAcknowledge& known,
                                       const CServerConnection::AcknowledgeArguments& arguments);
};
