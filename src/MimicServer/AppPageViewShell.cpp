/*
 * Passes the page views' commands and questions on to the application object. Most calls go
 * through its started services, fetched anew each time: before the start, questions return default
 * values and commands do nothing. The two launch calls go straight to the application object
 * without that test.
 */
#include "MimicServer/AppPageViewShell.h"

#include "app/CZentavialApp.h"
#include "app/desktop/IMainFrame.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"

#include <QWidget>

ChannelUtilMenu::Rights AppPageViewShell::GetMenuRights() const
{
    ChannelUtilMenu::Rights rights;
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return rights;
    rights.editorAllowed = started->permissions.IsEditorAllowed();
    rights.configAllowed = started->permissions.IsConfigAllowed();
    rights.acknowledgeAllowed = started->permissions.IsAcknowledgeAllowed();
    // Passed on apart from acknowledgeAllowed: one is the station's setting, the other the
    // permission, and neither changes the other here.
    rights.acknowledgeMenuDisabled = started->settings.disableAckMouseMenu != 0;
    rights.channelPageShown = started->mainFrame.IsChannelPageShown();
    rights.selectedChannel = started->mainFrame.GetSelectedChannel();
    return rights;
}

ChannelUtilMenu::Bars AppPageViewShell::GetBars() const
{
    ChannelUtilMenu::Bars bars;
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return bars;
    bars.enabled = started->settings.useButtomBarsOnFsm != 0;
    // The flags are filled in even when the setting turns the bars off, so a reader must test
    // enabled as well.
    const StationServices::BarFlags flags = started->stationServices.GetBarFlags();
    bars.top = flags.top;
    bars.bottom = flags.bottom;
    return bars;
}

void AppPageViewShell::WriteBarSettings(bool bottom, bool top)
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return;
    // Two bools with bottom first: swapped arguments would still compile. The settings are written
    // before the layout is recalculated, so that it can take the new ones into account.
    started->stationServices.WriteBarSettings(bottom, top);
    started->mainFrame.RecalcLayout();
}

int AppPageViewShell::GetMainClientHeight() const
{
    const CZentavialAppServices* started = _app.Started();
    // A cast across to the widget side of the frame object. A frame that is no QWidget, such as a
    // plain implementation of the interface, gives null and so a height of 0.
    const auto* window = started != nullptr ? dynamic_cast<const QWidget*>(&started->mainFrame) : nullptr;
    return window != nullptr ? window->height() : 0;
}

void AppPageViewShell::LaunchConfigTool(int32_t channelNumber) { _app.LaunchConfigTool(channelNumber, 0); }

void AppPageViewShell::RememberEditedPage(const std::filesystem::path& page)
{
    if (const CZentavialAppServices* started = _app.Started())
        started->mainFrame.SetEditedPage(page);
}

void AppPageViewShell::AcknowledgeSelectedChannel()
{
    // The permission is tested first; without it no request is sent and the caller is not told.
    const CZentavialAppServices* started = _app.Started();
    // Channel 0: the channel page's selection.
    if (started != nullptr && started->acknowledge.CanAcknowledge())
        started->acknowledge.AcknowledgeChannelRemote(0, kMenuAcknowledgeMask);
}

void AppPageViewShell::LaunchMimicEditor(const std::filesystem::path& page) { _app.LaunchMimicEditor(page); }
