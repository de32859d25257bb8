#include "frame/AppBarServices.h"

#include "app/AcknowledgeRequests.h"
#include "app/CZentavialApp.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ServerCallWrappers.h"
#include "app/ShellLifecycle.h"
#include "app/StationSettings.h"
#include "connection/CServerConnection.h"

#include <algorithm>
#include <cstdint>

namespace {

int32_t UseAltLanguage(const CZentavialApp& app)
{
    const LanguageSettings* language = app.GetServices().language;
    return language != nullptr ? language->UseAltLanguage() : 0;
}

} // namespace

BarServices MakeAppBarServices(CZentavialApp& app)
{
    BarServices services;
    services.settings = [&app]() -> const StationSettings* {
        if (const ShellLifecycle* lifecycle = app.GetLifecycle())
            return &lifecycle->Settings();
        return app.GetServices().settings;
    };
    services.readConfigurations = [&app](const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) {
        CServerConnection* connection = app.GetServices().connection;
        if (connection == nullptr)
            return false;
        records.assign(channels.size(), _CHANTEXTRECORD{});
        int32_t answered = 0;
        return connection->GetBlockChannelData(UseAltLanguage(app), static_cast<int32_t>(channels.size()),
                                               channels.data(), records.data(), answered);
    };
    services.readValues = [&app](const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) {
        CServerConnection* connection = app.GetServices().connection;
        if (connection == nullptr)
            return false;
        records.assign(channels.size(), _CHANUPDATERECORD{});
        int32_t answered = 0;
        return connection->UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), answered,
                                                  records.data());
    };
    services.canAcknowledge = [&app] {
        const AcknowledgeRequests* acknowledge = app.GetServices().acknowledge;
        return acknowledge != nullptr && acknowledge->CanAcknowledge();
    };
    services.acknowledgeChannels = [&app](const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) {
        AcknowledgeRequests* acknowledge = app.GetServices().acknowledge;
        return acknowledge != nullptr && channels.size() == masks.size()
            && acknowledge->AcknowledgeChannelBlock(static_cast<int32_t>(channels.size()), channels.data(),
                                                    masks.data());
    };
    services.acknowledgeAll = [&app] {
        if (AcknowledgeRequests* acknowledge = app.GetServices().acknowledge)
            acknowledge->AcknowledgeAllOrPanel();
    };
    services.readBottomButtons = [&app](std::array<BottomButtonDescription, kBottomButtonCount>& buttons) {
        CServerConnection* connection = app.GetServices().connection;
        return connection != nullptr && connection->GetBotButtonsDesc(UseAltLanguage(app), buttons.data());
    };
    services.buttonCaption = [&app](int32_t button) {
        const Drawing::StringBuffer text = app.GetTopButtonDescription(button);
        return std::u16string(text.View());
    };
    services.activeServer = [&app] {
        BarServices::ActiveServer server;
        const ServerCallWrappers* calls = app.GetServices().serverCalls;
        if (calls == nullptr)
            return server;
        int32_t slot = 1;
        int32_t active = 0;
        int32_t inverse = 0;
        std::u16string designation;
        int32_t number = 0;
        calls->GetActiveServerName(slot, active, inverse, designation, &number);
        server.active = active != 0;
        server.index = slot;
        server.name = designation.empty() ? std::u16string(u"X") : designation;
        server.state = active;
        server.inverseMode = inverse != 0;
        return server;
    };
    services.clearInverseMode = [&app] {
        CServerConnection* connection = app.GetServices().connection;
        if (connection != nullptr && connection->GetInverseMode())
            connection->ToggleInverseMode();
    };
    services.displayLocalTime = [&app] {
        const PrintTexts* texts = app.GetServices().printTexts;
        return texts != nullptr && texts->LocalTime();
    };
    return services;
}
