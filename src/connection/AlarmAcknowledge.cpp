/*
 * Checks alarm entries or channel numbers against the acknowledge words the client holds and sends
 * the rest to the server in blocks. Both public methods choose a mask for each channel, ask
 * NeedsAcknowledge and hand the pair to a Batch, which sends when full and once more at Finish.
 * The count they return is of channels put into blocks, not of those the server accepted.
 */
#include "connection/AlarmAcknowledge.h"

#include <vector>

namespace {

// Collects channels and masks and sends them whenever a batch is full.
class Batch {
public:
    // Connection and arguments are kept by reference and must outlive the batch.
    Batch(CServerConnection& connection, int32_t size, const CServerConnection::AcknowledgeArguments& arguments)
        : _connection(connection)
        , _size(size)
        , _arguments(arguments)
    {}

    void Add(int32_t channel, uint16_t mask)
    {
        _channels.push_back(channel);
        _masks.push_back(mask);
        ++_sent;
        if (static_cast<int32_t>(_channels.size()) == _size)
            Flush();
    }

    // Sends the last partial batch; answers the channels sent in all.
    int32_t Finish()
    {
        // Nothing sends the rest on destruction, so Finish must be called: of 300 items in blocks
        // of 128, Add sends two blocks and this sends the last 44.
        Flush();
        return _sent;
    }

private:
    void Flush()
    {
        // After an exact multiple of the size nothing is left, and no empty block is sent.
        if (_channels.empty())
            return;
        // The outcome is the server's; the caller reports only that it sent.
        _connection.AcknowledgeBlChnn(static_cast<int32_t>(_channels.size()), _channels.data(), _masks.data(),
                                      _arguments);
        _channels.clear();
        _masks.clear();
    }

    CServerConnection& _connection;
    const int32_t _size;
    const CServerConnection::AcknowledgeArguments& _arguments;
    std::vector<int32_t> _channels;
    std::vector<uint16_t> _masks;
    int32_t _sent = 0;
};

bool NeedsAcknowledge(const AlarmAcknowledge::KnownAcknowledge& known, int32_t channel, uint16_t mask)
{
    const std::optional<uint16_t> word = known ? known(channel) : std::nullopt;
    // All bits of the mask must be set to skip a channel: for mask 0x73 a word of 0x33 lacks 0x40
    // and is sent, while 0x7F is left out.
    return word && (*word & mask) != mask;
}

} // namespace

int32_t AlarmAcknowledge::AcknowledgeEntries(CServerConnection& connection, std::span<const AlarmListEntry> entries,
                                             const KnownAcknowledge& known,
                                             const CServerConnection::AcknowledgeArguments& arguments)
{
    Batch batch(connection, kEntryBatch, arguments);
    for (const AlarmListEntry& entry : entries) {
        if (entry.channelNumber == 0)
            continue;
        // Alarm bit 4 gives mask 0x0010. A bit of 16 or more does not fit the mask, so it takes
        // the whole channel. Two entries of one channel with different bits go out as two items.
        const uint16_t mask = entry.alarmState != 0 && entry.alarmBit < 16 ? static_cast<uint16_t>(1u << entry.alarmBit)
                                                                           : kWholeChannelMask;
        if (NeedsAcknowledge(known, entry.channelNumber, mask))
            batch.Add(entry.channelNumber, mask);
    }
    return batch.Finish();
}

int32_t AlarmAcknowledge::AcknowledgeChannels(CServerConnection& connection, std::span<const int32_t> channelNumbers,
                                              const KnownAcknowledge& known,
                                              const CServerConnection::AcknowledgeArguments& arguments)
{
    Batch batch(connection, kChannelBatch, arguments);
    for (const int32_t channel : channelNumbers) {
        if (NeedsAcknowledge(known, channel, kWholeChannelMask))
            batch.Add(channel, kWholeChannelMask);
    }
    return batch.Finish();
}
