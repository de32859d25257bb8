/*
 * Reads and acknowledges blocks of channels through the services the application holds once it has
 * started. Each call asks the application for those services anew, so before start-up the reads
 * are refused and the acknowledges answer false. Both reads fill a buffer of their own and hand it
 * to the caller only when the block came back whole.
 */
#include "main/wiring/AppChannelRecords.h"

#include "app/CZentavialApp.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/station/LanguageSettings.h"
#include "connection/CServerConnection.h"

#include <utility>

AppChannelRecords::AppChannelRecords(CZentavialApp& app)
    : _app(app)
{}

BlockRead AppChannelRecords::ReadConfigurations(const std::vector<int32_t>& channels,
                                                std::vector<_CHANTEXTRECORD>& records)
{
    const auto asked = static_cast<int32_t>(channels.size());
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return BlockRead::Refused(asked);
    // The connection fills this buffer through a raw pointer, so it is sized to the request first.
    // A read that is not whole leaves records as the caller passed it.
    std::vector<_CHANTEXTRECORD> answer(channels.size());
    const BlockRead read = started->connection.GetBlockChannelData(started->language.UseAltLanguage(), asked,
                                                                   channels.data(), answer.data());
    if (read.IsWhole())
        records = std::move(answer);
    return read;
}

BlockRead AppChannelRecords::ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)
{
    const auto asked = static_cast<int32_t>(channels.size());
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return BlockRead::Refused(asked);
    std::vector<_CHANUPDATERECORD> answer(channels.size());
    const BlockRead read = started->connection.UpdateBlockChannelData(asked, channels.data(), answer.data());
    if (read.IsWhole())
        records = std::move(answer);
    return read;
}

bool AppChannelRecords::CanAcknowledge() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->acknowledge.CanAcknowledge();
}

bool AppChannelRecords::AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)
{
    const CZentavialAppServices* started = _app.Started();
    // The block call takes one count for both arrays, so lists of unequal length are turned down
    // before their pointers are passed on.
    return started != nullptr && channels.size() == masks.size()
        && started->acknowledge.AcknowledgeChannelBlock(static_cast<int32_t>(channels.size()), channels.data(),
                                                        masks.data());
}
