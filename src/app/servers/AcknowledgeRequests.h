#pragma once

#include "connection/AlarmRecords.h"
#include "connection/CServerConnection.h"

#include <cstdint>

class IAcknowledgePassword;
class IEasPanel;
class IMainFrame;
class StationPermissions;
struct StationSettings;

// Acknowledge requests with the station's acknowledge settings added, and
// whether the operator may acknowledge now. GUI thread.
class AcknowledgeRequests {
public:
    static constexpr int32_t kCommandAcknowledgeAll = 15;

    // Each must outlive this object. The EAS panel is there on every
    // station; USEMPCEASPANEL says whether it is used.
    struct Services {
        CServerConnection& connection;
        IMainFrame& mainFrame;
        IEasPanel& easPanel;
        const StationPermissions& permissions;
        IAcknowledgePassword& acknowledgePassword;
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
