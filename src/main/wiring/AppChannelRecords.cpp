#include "main/wiring/AppChannelRecords.h"

#include "app/servers/AcknowledgeRequests.h"
#include "app/CZentavialApp.h"
#include "app/station/LanguageSettings.h"
#include "connection/CServerConnection.h"

AppChannelRecords::AppChannelRecords(CZentavialApp& app)
    : _app(app)
{
}

bool AppChannelRecords::ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)
{
    CServerConnection* connection = _app.GetServices().connection;
    if (connection == nullptr)
        return false;
    const LanguageSettings* language = _app.GetServices().language;
    records.assign(channels.size(), _CHANTEXTRECORD{});
    int32_t answered = 0;
    return connection->GetBlockChannelData(language != nullptr ? language->UseAltLanguage() : 0,
                                           static_cast<int32_t>(channels.size()), channels.data(), records.data(),
                                           answered);
}

bool AppChannelRecords::ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)
{
    CServerConnection* connection = _app.GetServices().connection;
    if (connection == nullptr)
        return false;
    records.assign(channels.size(), _CHANUPDATERECORD{});
    int32_t answered = 0;
    return connection->UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), answered,
                                              records.data());
}

bool AppChannelRecords::CanAcknowledge() const
{
    const AcknowledgeRequests* acknowledge = _app.GetServices().acknowledge;
    return acknowledge != nullptr && acknowledge->CanAcknowledge();
}

bool AppChannelRecords::AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)
{
    AcknowledgeRequests* acknowledge = _app.GetServices().acknowledge;
    return acknowledge != nullptr && channels.size() == masks.size()
        && acknowledge->AcknowledgeChannelBlock(static_cast<int32_t>(channels.size()), channels.data(), masks.data());
}
