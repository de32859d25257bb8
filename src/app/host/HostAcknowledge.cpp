/*
 * Turns a list of channels or alarm entries into block acknowledges. Both list methods ask
 * IsAllowed first, skip what the caller's records lack or already show as acknowledged, and
 * collect the rest in a local Batch. Send empties the batch when it is full and once more after
 * the loop. Its sent flag tells Finish whether to acknowledge everything instead.
 */
#include "app/host/HostAcknowledge.h"

#include "app/servers/AcknowledgeRequests.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"

namespace {

constexpr int32_t kAlarmKindWholeChannel = 0;
constexpr int32_t kAlarmBitsPerWord = 32;

} // namespace

uint32_t HostAcknowledge::AlarmEntryFlags(const AlarmListEntry& entry)
{
    if (entry.alarmState == kAlarmKindWholeChannel)
        return kChannelAcknowledgeFlags;
    // Bit 3 gives 0x0008; bit numbers wrap at 32, so bit 35 gives the same.
    return 1u << (entry.alarmBit % kAlarmBitsPerWord);
}

bool HostAcknowledge::IsAllowed() const
{
    if (_acknowledge == nullptr)
        return false;
    if (_acknowledge->CanAcknowledge())
        return true;
    // A refusal is not silent: the panel command channel is switched on before the caller returns
    // E_FAIL.
    _acknowledge->SwitchOnPanelCommandChannel();
    return false;
}

void HostAcknowledge::Send(Batch& batch, bool& sent)
{
    // An empty batch must not set sent, or Finish would leave out the acknowledge of everything.
    if (batch.channels.empty())
        return;
    _acknowledge->AcknowledgeChannelBlock(static_cast<int32_t>(batch.channels.size()), batch.channels.data(),
                                          batch.flags.data());
    sent = true;
    // flags[i] belongs to channels[i], so the two vectors are filled and cleared together.
    batch.channels.clear();
    batch.flags.clear();
}

void HostAcknowledge::Finish(bool sent)
{
    if (!sent)
        _acknowledge->AcknowledgeAllOrPanel();
}

HRESULT HostAcknowledge::AcknowledgeChannelList(const std::vector<int32_t>& channelNumbers,
                                                const ChannelUpdateRecords& records)
{
    if (!IsAllowed())
        return E_FAIL;
    Batch batch;
    bool sent = false;
    for (const int32_t channel : channelNumbers) {
        const auto record = records.find(channel);
        if (record == records.end())
            continue;
        // One missing flag is enough to send the channel: 0x0033 lacks 0x0040 and goes out, 0x0073
        // is skipped.
        if ((record->second.acknowledge & kChannelAcknowledgeFlags) == kChannelAcknowledgeFlags)
            continue;
        batch.channels.push_back(channel);
        batch.flags.push_back(kChannelAcknowledgeFlags);
        if (batch.channels.size() == kChannelsPerBatch)
            Send(batch, sent);
    }
    // Sends the remainder: 40 channels go as 32 and then 8.
    Send(batch, sent);
    Finish(sent);
    return S_OK;
}

HRESULT HostAcknowledge::AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries,
                                                 const ChannelUpdateRecords& records)
{
    if (!IsAllowed())
        return E_FAIL;
    Batch batch;
    bool sent = false;
    for (const AlarmListEntry& entry : entries) {
        const auto record = records.find(entry.channelNumber);
        if (record == records.end())
            continue;
        const uint32_t flags = AlarmEntryFlags(entry);
        // Only this entry's own flags count here, so other unacknowledged alarms of the channel do
        // not cause a send.
        if ((record->second.acknowledge & flags) == flags)
            continue;
        batch.channels.push_back(entry.channelNumber);
        // A bit beyond the 16-bit word is never acknowledged there, and its
        // flags do not fit the wire's word.
        batch.flags.push_back(static_cast<uint16_t>(flags));
        if (batch.channels.size() == kAlarmEntriesPerBatch)
            Send(batch, sent);
    }
    Send(batch, sent);
    Finish(sent);
    return S_OK;
}
