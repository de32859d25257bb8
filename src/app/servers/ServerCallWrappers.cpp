/*
 * Wraps calls to the IO servers with the station's settings, permissions and local devices. The
 * Send methods check their setting first and then pass through SendCommand to the connection. An
 * active EAS panel changes two paths: its cabin table replaces the station's own groups in
 * unfiltered alarm lists, and horn stops go through its channel instead of a horn request.
 * RefreshServerDetails remembers the last replay flag, so the main frame hears of changes only.
 * The time conversions at the end work without any server.
 */
#include "app/servers/ServerCallWrappers.h"

#include "SystemUtilities/TimeConversions.h"
#include "app/desktop/IMainFrame.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "platform/TimeBases.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

namespace {

constexpr int32_t kCommandCabinCall = 1;
constexpr int32_t kCommandSelectOnDuty = 13;
constexpr int32_t kCommandSelectStandby = 14;
constexpr int32_t kCommandAcceptUnattended = 16;
constexpr int32_t kCommandSetAttended = 17;
// Replay-mode flags of the server, set in this order to start a replay.
constexpr int32_t kCommandReplay28 = 28;
constexpr int32_t kCommandReplay30 = 30;
constexpr int32_t kCommandReplay32 = 32;
// Number of horn permissions tested; each one's index is also its bit in the request's flags.
constexpr int32_t kResetGlobalHornPermissions = 4;

} // namespace

ServerCallWrappers::ServerCallWrappers(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(services)
{}

bool ServerCallWrappers::IsEasPanelActive() const
{
    // The setting alone is not enough: until the panel runs, lists and horn stops take the path
    // without it.
    return _settings.useMpcEasPanel != 0 && _services.easPanel.IsRunning();
}

bool ServerCallWrappers::GetGroupLogPathRemote(int32_t pathNumber, std::u16string& path)
{
    std::array<char16_t, kGroupLogPathUnits> answer{};
    if (!_services.connection.GetGroupLogPath(pathNumber, answer.data())) {
        // A failed query empties the path, so the caller cannot go on with an earlier one.
        path.clear();
        return false;
    }
    path = std::u16string(platform::TextOfField(answer.data(), answer.size()));
    return true;
}

void ServerCallWrappers::GetActiveServerName(int32_t& slot, int32_t& active, int32_t& inverse,
                                             std::u16string& designation, int32_t* serverNumber) const
{
    CServerConnection& connection = _services.connection;
    inverse = connection.GetInverseMode() ? 1 : 0;
    // Slots are tried from main to local and the first one with an active server wins.
    for (int32_t n = CServerConnection::kMainSlot; n <= CServerConnection::kLocalSlot; ++n) {
        if (!connection.HasActiveServer(n))
            continue;
        slot = n;
        active = 1;
        designation = connection.GetServerDesignation(n);
        if (serverNumber != nullptr)
            *serverNumber = connection.GetServerNumber(n);
        return;
    }
    // With no active server the slot still names the main one, so callers must test active before
    // using it.
    slot = CServerConnection::kMainSlot;
    active = 0;
    designation.assign(1, u'X');
    if (serverNumber != nullptr)
        *serverNumber = 0;
}

bool ServerCallWrappers::RefreshServerDetails(IoServerDetails& details)
{
    const bool ok = _services.connection.GetIOServerDetails(details);
    if (ok && details.replayFlag != _replayFlag) {
        // Stored before the main frame is told, so a refresh made from within that call with the
        // same flag does not notify again.
        _replayFlag = details.replayFlag;
        _services.mainFrame.OnServerDetailsChanged(details);
    }
    return ok;
}

bool ServerCallWrappers::GetAlarmListRemote(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                            AlarmListSummary& summary, AlarmListEntry* entries,
                                            const AlarmListFilter* filter)
{
    // Both list calls require a count, but it is dropped here; callers get the summary and the
    // entries.
    int32_t count = 0;
    if (filter != nullptr)
        return _services.connection.GetAlarmXXXList(listKind, firstIndex, capacity, filter, summary, entries, count);
    const GroupTable groups = AlarmFilterGroups();
    return _services.connection.GetAlarmXXXListCG(listKind, firstIndex, capacity, &groups, nullptr, nullptr, 0, nullptr,
                                                  summary, entries, count);
}

GroupTable ServerCallWrappers::AlarmFilterGroups() const
{
    return IsEasPanelActive() ? _services.easPanel.GetCabinStateTable() : _showGroups;
}

int32_t ServerCallWrappers::SendCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    // The Send methods also return 0 when a setting forbids the command, so 0 does not tell a
    // refusal here from a failed call.
    return _services.connection.ForceCommand(command, firstArgument, secondArgument) ? 1 : 0;
}

int32_t ServerCallWrappers::SendCabinCall(int32_t cabin)
{
    if (_settings.allowCall == 0)
        return 0;
    return SendCommand(kCommandCabinCall, cabin, _settings.callFrom);
}

int32_t ServerCallWrappers::SendCabinSelect(int32_t mode, int32_t cabin)
{
    // Any mode other than 0 (on duty) or 1 (standby) is turned down before anything is sent.
    if (_settings.allowSelection == 0 || (mode != 0 && mode != 1))
        return 0;
    return SendCommand(mode == 0 ? kCommandSelectOnDuty : kCommandSelectStandby, cabin, 0);
}

int32_t ServerCallWrappers::SendAcceptUnattended(int32_t value)
{
    if (_settings.acceptUnattended == 0)
        return 0;
    return SendCommand(kCommandAcceptUnattended, value, 0);
}

int32_t ServerCallWrappers::SendSetAttended(int32_t value)
{
    if (_settings.allowSetAtt == 0)
        return 0;
    return SendCommand(kCommandSetAttended, value, 0);
}

bool ServerCallWrappers::IsPanelPc() const
{
    // One channel number above 0 is enough; zero and negative entries do not count.
    return std::any_of(_settings.ppcChannels.begin(), _settings.ppcChannels.end(),
                       [](int channel) { return channel > 0; });
}

HornRequest ServerCallWrappers::MakeHornRequest() const
{
    HornRequest request{};
    // Permission i sets bit i: with 0 and 2 allowed, the flags start as 1 + 4 = 5.
    for (int32_t i = 0; i < kResetGlobalHornPermissions; ++i) {
        if (_services.permissions.IsResetGlobalHornAllowed(i))
            request.hornFlags |= 1u << i;
    }
    if (_settings.clusterFlag != 0)
        request.hornFlags |= kHornFlagCluster;
    // The flag is the setting reversed: it is set when an attended reset does not stop the horn.
    if (_settings.resetAttendedStopHorn == 0)
        request.hornFlags |= kHornFlagNotAttendedStopHorn;
    // At most 29 characters, so the name always ends with its terminator.
    const std::u16string name
        = platform::ToUtf16(platform::CutUtf8ToUtf16Units(_settings.clusterName, kClusterNameUnits - 1));
    std::copy(name.begin(), name.end(), request.clusterName);
    return request;
}

bool ServerCallWrappers::RequestStopHornRemote()
{
    // The station's own horn is silenced for every reason, with the panel
    // as without it: nothing else would end it on a station off a cluster.
    _services.mainFrame.StopLocalHorn();
    if (IsEasPanelActive()) {
        // The panel's stop-horn channel is switched through the servers; a
        // Panel-PC cut off from them silences its own horn output.
        const bool switched = _services.easPanel.SwitchOnStopHornChannel();
        // All three conditions must hold. While a server is still usable, the failed switch is
        // reported and the local output stays untouched.
        if (!switched && IsPanelPc() && !_services.connection.IsServerUsable(kSelectActive)) {
            _services.panelPc.SetHornOutput(0);
            return true;
        }
        return switched;
    }
    return _services.connection.StopHorn(MakeHornRequest());
}

void ServerCallWrappers::StartAutoReplay()
{
    if (!_autoReplay)
        return;
    // The values are not used; the call only has to succeed before any replay command is sent.
    int64_t value = 0;
    int32_t state = 0;
    if (!_services.connection.GetReplayTime(kReplayAutoStartItem, value, state))
        return;
    // Flag 28 is cleared first and set last, after 30 and 32 have their values. The results are
    // ignored, so a failed command does not stop the later ones.
    SendCommand(kCommandReplay28, 0, 0);
    SendCommand(kCommandReplay30, 0, 0);
    SendCommand(kCommandReplay32, 1, 0);
    SendCommand(kCommandReplay28, 1, 0);
}

int64_t ServerCallWrappers::ShiftTimeToLocalMs(int64_t milliseconds)
{
    // Rounds down to whole seconds so the rest stays within 0 to 999 ms: -1500 gives second -2 and
    // 500 ms.
    const int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    const std::chrono::local_seconds reading
        = platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    // The milliseconds cut off above are added back, since the zone shift works on whole seconds.
    return static_cast<int64_t>(reading.time_since_epoch().count()) * 1000 + (milliseconds - seconds * 1000);
}

int64_t ServerCallWrappers::LocalTimeToMs(int64_t localMilliseconds)
{
    // Same rounding down as in ShiftTimeToLocalMs, in the opposite direction: -1 gives second -1
    // and 999 ms.
    const int64_t seconds = localMilliseconds / 1000 - (localMilliseconds % 1000 < 0 ? 1 : 0);
    const std::chrono::sys_seconds moment
        = platform::LocalMomentAfter(std::chrono::local_seconds{std::chrono::seconds{seconds}}, std::nullopt);
    return static_cast<int64_t>(moment.time_since_epoch().count()) * 1000 + (localMilliseconds - seconds * 1000);
}
