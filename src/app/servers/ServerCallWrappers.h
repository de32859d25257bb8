#pragma once

#include "app/servers/IServerDetails.h"
#include "connection/AlarmRecords.h"
#include "connection/ServerRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CServerConnection;
class IEasPanel;
class IMainFrame;
class IPanelPcDevice;
class StationPermissions;
struct StationSettings;

// IO-server calls that take the station's settings, the EAS panel or the
// local Panel-PC device into account. GUI thread.
class ServerCallWrappers : public IServerDetails {
public:
    static constexpr int32_t kGroupLogPathUnits = 255;
    static constexpr int32_t kReplayAutoStartItem = 3;
    static constexpr std::size_t kClusterNameUnits = 30;

    // Each must outlive this object. The EAS panel and the Panel-PC device
    // are there on every station; the settings say whether they are used.
    struct Services {
        CServerConnection& connection;
        IMainFrame& mainFrame;
        IEasPanel& easPanel;
        IPanelPcDevice& panelPc;
        const StationPermissions& permissions;
    };

    ServerCallWrappers(const StationSettings& settings, Services services);

    // The client's own show-group table (from the configuration database).
    void SetShowGroups(const GroupTable& groups) { _showGroups = groups; }
    const GroupTable& ShowGroups() const { return _showGroups; }
    // The command line's auto-replay switch.
    void SetAutoReplay(bool on) { _autoReplay = on; }

    // USEMPCEASPANEL set and the poller running.
    bool IsEasPanelActive() const;
    // The groups the alarm counts and lists are read for: the EAS panel's
    // in use, else the client's show groups.
    GroupTable AlarmFilterGroups() const;

    bool GetGroupLogPathRemote(int32_t pathNumber, std::u16string& path);
    // serverNumber may be null.
    void GetActiveServerName(int32_t& slot, int32_t& active, int32_t& inverse, std::u16string& designation,
                             int32_t* serverNumber = nullptr) const;
    bool RefreshServerDetails(IoServerDetails& details) override;
    // filter null: the show groups of the EAS panel in use, else the client's.
    // entries holds capacity entries; the count received is in the summary.
    bool GetAlarmListRemote(int32_t listKind, int32_t firstIndex, int32_t capacity, AlarmListSummary& summary,
                            AlarmListEntry* entries, const AlarmListFilter* filter);

    // Each answers 0 without sending when the station may not.
    int32_t SendCabinCall(int32_t cabin);
    int32_t SendCabinSelect(int32_t mode, int32_t cabin);
    int32_t SendAcceptUnattended(int32_t value);
    int32_t SendSetAttended(int32_t value);

    bool RequestStopHornRemote();
    // The record the stop-horn request sends.
    HornRequest MakeHornRequest() const;

    void StartAutoReplay();

    // A moment (milliseconds since 1970 UTC) as the PC's clock reads it, in
    // milliseconds since 1970 of that reading.
    static int64_t ShiftTimeToLocalMs(int64_t milliseconds);
    // The way back for a reading typed alone: the earliest moment the PC's
    // clock shows it (the first pass of the hour it shows twice).
    static int64_t LocalTimeToMs(int64_t localMilliseconds);

private:
    bool IsPanelPc() const;
    int32_t SendCommand(int32_t command, int32_t firstArgument, int32_t secondArgument);

    const StationSettings& _settings;
    Services _services;
    GroupTable _showGroups{};
    int32_t _replayFlag = 0;
    bool _autoReplay = false;
};
