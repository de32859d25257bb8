/*
 * Builds the services for the text pages that list alarms and let the operator acknowledge or skip
 * channels, print and open the configuration tool. Channel reads and acknowledging are taken over
 * from the bars' table, so both views share one behaviour. The list read combines the group filter
 * from the server wrappers with the page's channel and time limits and needs both the wrappers and
 * the connection. Permission and password entries refuse when the object they ask is missing.
 */
#include "frame/AppTextPageServices.h"

#include "app/CZentavialApp.h"
#include "app/IPasswordPrompt.h"
#include "app/PrintTexts.h"
#include "app/ServerCallWrappers.h"
#include "app/ShellLifecycle.h"
#include "app/StationPermissions.h"
#include "app/StationServices.h"
#include "app/TextTable.h"
#include "frame/AppBarServices.h"
#include "frame/BarServices.h"
#include "platform/ProgramInfo.h"
#include "connection/CServerConnection.h"

#include <algorithm>

namespace {

// Below version 0.1000 a build counts as pre-release.
constexpr uint16_t kReleaseMinor = 1000;

// Header and footer share this helper, and the flag picks the call. Without print texts the result
// is an empty vector; otherwise it has exactly three strings, some of which may be blank, so check
// the size before indexing.
std::vector<std::u16string> PageLines(PrintTexts* texts, bool header, const std::u16string& title, int32_t page,
                                      int32_t pages, int32_t width)
{
    if (texts == nullptr)
        return {};
    std::u16string first;
    std::u16string second;
    std::u16string third;
    if (header)
        texts->PrintPageHeader(title, page, pages, width, first, second, third);
    else
        texts->PrintPageFooter(title, page, pages, width, first, second, third);
    return {first, second, third};
}

} // namespace

TextPageServices MakeAppTextPageServices(CZentavialApp& app, IPasswordPrompt* passwordPrompt)
{
    // The channel reads and the acknowledge are the bars' own.
    const BarServices bars = MakeAppBarServices(app);
    // The bars' table ends with this function, so the entries taken from it are copied, not
    // referred to.
    TextPageServices services;
    services.settings = bars.settings;
    services.readConfigurations = bars.readConfigurations;
    services.readValues = bars.readValues;
    services.canAcknowledge = bars.canAcknowledge;
    services.acknowledgeChannels = bars.acknowledgeChannels;
    services.displayLocalTime = bars.displayLocalTime;
    // The summary and entries are reset first, so old rows can't survive a failed read. Whenever
    // this returns false the entries are empty.
    services.readList = [&app](int32_t listType, int32_t first, int32_t capacity, const TextPageFilter& filter,
                               AlarmListSummary& summary, std::vector<AlarmListEntry>& entries) {
        CServerConnection* connection = app.GetServices().connection;
        const ServerCallWrappers* calls = app.GetServices().serverCalls;
        summary = AlarmListSummary{};
        entries.clear();
        if (connection == nullptr || calls == nullptr)
            return false;
        // The groups and the range are named locals because the call takes their addresses.
        const GroupTable groups = calls->AlarmFilterGroups();
        const ChannelRange range{filter.fromChannel, filter.toChannel};
        entries.assign(static_cast<std::size_t>(std::max(capacity, 0)), AlarmListEntry{});
        int32_t count = 0;
        if (!connection->GetAlarmXXXListCG(listType, first, capacity, &groups, &filter.fromTime, &filter.toTime, 1,
                                           &range, summary, entries.data(), count)) {
            entries.clear();
            return false;
        }
        // The inner max keeps the upper bound from falling below 0, which clamp doesn't allow.
        // With a capacity of 50, a reported count of 70 keeps 50 entries; with a capacity of -1
        // the bound is 0 and the list is empty.
        entries.resize(static_cast<std::size_t>(std::clamp(count, 0, std::max(capacity, 0))));
        return true;
    };
    services.text = [&app](int32_t textId) {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
        return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    };
    // Without a permissions object the answer is no, and the skip permission below follows the
    // same rule.
    services.isConfigAllowed = [&app] {
        const StationPermissions* permissions = app.GetServices().permissions;
        return permissions != nullptr && permissions->IsConfigAllowed();
    };
    services.isSkipChannelAllowed = [&app] {
        const StationPermissions* permissions = app.GetServices().permissions;
        return permissions != nullptr && permissions->IsSkipChannelAllowed();
    };
    services.launchConfigTool = [&app](int32_t channel) { app.LaunchConfigTool(channel, 0); };
    // True only when the station services exist and accept the skip; the password step is part of
    // that call, so the page needn't ask first.
    services.skipChannel = [&app](int32_t channel) {
        StationServices* station = app.GetServices().stationServices;
        return station != nullptr && station->SetChannelSkipWithPassword(channel, 1);
    };
    // Whether the prompt has already shown its refusal is dropped here; the page learns only if
    // access was granted. Without a prompt it is denied.
    services.askPassword = [passwordPrompt](int32_t accessIndex) {
        bool refusalShown = false;
        return passwordPrompt != nullptr && passwordPrompt->Ask(accessIndex, refusalShown);
    };
    services.printHeader = [&app](const std::u16string& title, int32_t page, int32_t pages, int32_t width) {
        return PageLines(app.GetServices().printTexts, true, title, page, pages, width);
    };
    services.printFooter = [&app](const std::u16string& title, int32_t page, int32_t pages, int32_t width) {
        return PageLines(app.GetServices().printTexts, false, title, page, pages, width);
    };
    services.preRelease = [] {
        const platform::VersionNumber version = platform::ProgramInfo::FileVersion();
        // Both parts are compared because the minor number counts only under major 0: 0.999 is a
        // pre-release, while 0.1000 and 1.0 are not.
        return version[0] == 0 && version[1] < kReleaseMinor;
    };
    return services;
}
