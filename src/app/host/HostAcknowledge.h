#pragma once

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"

#include <cstdint>
#include <vector>

class AcknowledgeRequests;

// The host's block acknowledges: the channels or single alarms that the
// caller's records show unacknowledged go to the servers in fixed-size
// batches; with nothing to send, everything is acknowledged. GUI thread.
class HostAcknowledge {
public:
    static constexpr std::size_t kChannelsPerBatch = 32;
    static constexpr std::size_t kAlarmEntriesPerBatch = 128;
    static constexpr uint16_t kChannelAcknowledgeFlags = 0x0073;

    using ChannelUpdateRecords = Drawing::IEditorZentavialApplication::ChannelUpdateRecords;

    // acknowledge may be null: every acknowledge is then refused.
    explicit HostAcknowledge(AcknowledgeRequests* acknowledge)
        : _acknowledge(acknowledge)
    {}

    HRESULT AcknowledgeChannelList(const std::vector<int32_t>& channelNumbers, const ChannelUpdateRecords& records);
    HRESULT AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries, const ChannelUpdateRecords& records);

    // The flags that acknowledge one alarm entry: the whole channel for
    // kind 0, else the entry's alarm bit.
    static uint32_t AlarmEntryFlags(const AlarmListEntry& entry);

private:
    struct Batch {
        std::vector<int32_t> channels;
        std::vector<uint16_t> flags;
    };

    bool IsAllowed() const;
    void Send(Batch& batch, bool& sent);
    void Finish(bool sent);

    AcknowledgeRequests* _acknowledge;
};
