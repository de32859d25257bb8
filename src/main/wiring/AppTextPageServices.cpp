/*
 * Supplies the text pages with alarm lists, permissions, channel actions and options, taken from
 * the started services at each call. Services() bundles this object in three roles with its helper
 * members; _channels fills two more, the channel records and the acknowledging. Before the
 * services start, ReadList() fails with an empty list and the permission queries answer false.
 */
#include "main/wiring/AppTextPageServices.h"

#include "app/CZentavialApp.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "connection/CServerConnection.h"
#include "platform/ProgramClock.h"
#include "platform/ProgramInfo.h"

#include <algorithm>
#include <chrono>

namespace {

// Below version 0.1000 a build counts as pre-release.
constexpr uint16_t kReleaseMinor = 1000;

} // namespace

AppTextPageServices::AppTextPageServices(CZentavialApp& app, IPasswordPrompt* passwordPrompt)
    : _app(app)
    , _passwordPrompt(passwordPrompt)
    , _channels(app)
    , _settings(app)
    , _texts(app)
    , _printing(app)
{}

TextPageServices AppTextPageServices::Services()
{
    return TextPageServices{.settings = _settings,
                            .lists = *this,
                            .channels = _channels,
                            .acknowledge = _channels,
                            .channelActions = *this,
                            .texts = _texts,
                            .printing = _printing,
                            .options = *this,
                            .clock = platform::ProgramClock(),
                            .passwordPrompt = _passwordPrompt};
}

bool AppTextPageServices::ReadList(int32_t listType, int32_t first, int32_t capacity, const TextPageFilter& filter,
                                   AlarmListSummary& summary, std::vector<AlarmListEntry>& entries)
{
    const CZentavialAppServices* started = _app.Started();
    // Both outputs are reset before anything can fail, so a caller that reuses them does not keep
    // the rows of an earlier read.
    summary = AlarmListSummary{};
    entries.clear();
    if (started == nullptr)
        return false;
    const GroupTable groups = started->serverCalls.AlarmFilterGroups();
    const ChannelRange range{filter.fromChannel, filter.toChannel};
    // The connection gets a plain pointer to the rows, so they must exist before the call; a
    // negative capacity makes none instead of turning into a huge size_t.
    entries.assign(static_cast<std::size_t>(std::max(capacity, 0)), AlarmListEntry{});
    int32_t count = 0;
    if (!started->connection.GetAlarmXXXListCG(listType, first, capacity, &groups, &filter.fromTime, &filter.toTime, 1,
                                               &range, summary, entries.data(), count)) {
        // Drops the blank rows made for the call, so false comes with an empty list.
        entries.clear();
        return false;
    }
    // With a capacity of 50, a count of 12 keeps 12 rows, 60 keeps 50 and -1 keeps none; without
    // the upper bound resize() would append blank rows.
    entries.resize(static_cast<std::size_t>(std::clamp(count, 0, std::max(capacity, 0))));
    return true;
}

bool AppTextPageServices::IsConfigAllowed() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->permissions.IsConfigAllowed();
}

bool AppTextPageServices::IsSkipChannelAllowed() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->permissions.IsSkipChannelAllowed();
}

void AppTextPageServices::LaunchConfigTool(int32_t channel) { _app.LaunchConfigTool(channel, 0); }

bool AppTextPageServices::SkipChannel(int32_t channel)
{
    const CZentavialAppServices* started = _app.Started();
    // Only kSkipped reads as success; any other outcome gives false, as does a call before start.
    return started != nullptr
        && started->stationServices.SetChannelSkipWithPassword(channel, 1) == StationServices::SkipOutcome::kSkipped;
}

bool AppTextPageServices::DisplayLocalTime() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->printTexts.LocalTime();
}

bool AppTextPageServices::PreRelease() const
{
    const platform::VersionNumber version = platform::ProgramInfo::FileVersion();
    // The minor number is compared as a whole number, not as a decimal fraction: 0.999 is
    // pre-release, 0.1000 is not, and neither is 1.0, as the major number must be 0.
    return version[0] == 0 && version[1] < kReleaseMinor;
}
