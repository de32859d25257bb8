#include "main/wiring/AppChannelRecords.h"

#include "app/CZentavialApp.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/station/LanguageSettings.h"
#include "connection/CServerConnection.h"

AppChannelRecords::AppChannelRecords(CZentavialApp& app)
    : _app(app)
{}

bool AppChannelRecords::ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return false;
    records.assign(channels.size(), _CHANTEXTRECORD{});
    int32_t answered = 0;
    // A short answer leaves records that are no channel's.
    return started->connection.GetBlockChannelData(started->language.UseAltLanguage(),
                                                   static_cast<int32_t>(channels.size()), channels.data(),
                                                   records.data(), answered)
        && answered == static_cast<int32_t>(channels.size());
}

bool AppChannelRecords::ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return false;
    records.assign(channels.size(), _CHANUPDATERECORD{});
    int32_t answered = 0;
    return started->connection.UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), answered,
                                                      records.data())
        && answered == static_cast<int32_t>(channels.size());
}

bool AppChannelRecords::CanAcknowledge() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->acknowledge.CanAcknowledge();
}

bool AppChannelRecords::AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && channels.size() == masks.size()
        && started->acknowledge.AcknowledgeChannelBlock(static_cast<int32_t>(channels.size()), channels.data(),
                                                        masks.data());
}
