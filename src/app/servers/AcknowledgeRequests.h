#pragma once

#include "connection/AlarmRecords.h"
#include "connection/CServerConnection.h"

#include <cstdint>
#include <functional>

class IEasPanel;
class IMainFrame;
class StationPermissions;
struct StationSettings;

// Acknowledge requests with the station's acknowledge settings added, and
// whether the operator may acknowledge now. GUI thread.
class AcknowledgeRequests {
public:
    static constexpr int32_t kCommandAcknowledgeAll = 15;

    // Every pointer may be null; each must outlive this object.
    // acknowledgePassword: the acknowledge password test (true passes).
    struct Services {
        CServerConnection* connection = nullptr;
        IMainFrame* mainFrame = nullptr;
        IEasPanel* easPanel = nullptr;
        const StationPermissions* permissions = nullptr;
        std::function<bool()> acknowledgePassword;
    };

    AcknowledgeRequests(const StationSettings& settings, Services services);

    // The client's group table, from the configuration database.
    void SetGroupTable(const GroupTable& groups) { _groups = groups; }
    const GroupTable& GetGroupTable() const { return _groups; }

    bool AcknowledgeChannelBlock(int32_t count, const int32_t* channelNumbers, const uint16_t* masks);
    // On the channel page the channel selected there is acknowledged, unless
    // the caller names a fixed channel (followChannelPage false).
    bool AcknowledgeChannelRemote(int32_t channelNumber, uint16_t mask, bool followChannelPage = true);
    bool AcknowledgeAllOrPanel();
    // Switches on the EAS panel's command channel while the panel is in use
    // and running; false otherwise.
    bool SwitchOnPanelCommandChannel();
    bool CanAcknowledge() const;

private:
    CServerConnection::AcknowledgeArguments Arguments() const;

    const StationSettings& _settings;
    Services _services;
    GroupTable _groups{};
};
