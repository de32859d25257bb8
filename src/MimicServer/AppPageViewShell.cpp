#include "MimicServer/AppPageViewShell.h"

#include "app/servers/AcknowledgeRequests.h"
#include "app/CZentavialApp.h"
#include "app/desktop/IMainFrame.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"

#include <QWidget>

ChannelUtilMenu::Rights AppPageViewShell::GetMenuRights() const
{
    const CZentavialApp::ServicePointers services = _app.GetServices();
    ChannelUtilMenu::Rights rights;
    if (const StationPermissions* permissions = services.permissions) {
        rights.editorAllowed = permissions->IsEditorAllowed();
        rights.configAllowed = permissions->IsConfigAllowed();
        rights.acknowledgeAllowed = permissions->IsAcknowledgeAllowed();
    }
    if (services.settings != nullptr)
        rights.acknowledgeMenuDisabled = services.settings->disableAckMouseMenu != 0;
    if (services.mainFrame != nullptr) {
        rights.channelPageShown = services.mainFrame->IsChannelPageShown();
        rights.selectedChannel = services.mainFrame->GetSelectedChannel();
    }
    return rights;
}

ChannelUtilMenu::Bars AppPageViewShell::GetBars() const
{
    const CZentavialApp::ServicePointers services = _app.GetServices();
    ChannelUtilMenu::Bars bars;
    if (services.settings == nullptr || services.stationServices == nullptr)
        return bars;
    bars.enabled = services.settings->useButtomBarsOnFsm != 0;
    const StationServices::BarFlags flags = services.stationServices->GetBarFlags();
    bars.top = flags.top;
    bars.bottom = flags.bottom;
    return bars;
}

void AppPageViewShell::WriteBarSettings(bool bottom, bool top)
{
    const CZentavialApp::ServicePointers services = _app.GetServices();
    if (services.stationServices != nullptr)
        services.stationServices->WriteBarSettings(bottom, top);
    if (services.mainFrame != nullptr)
        services.mainFrame->RecalcLayout();
}

int AppPageViewShell::GetMainClientHeight() const
{
    const auto* window = dynamic_cast<const QWidget*>(_app.GetServices().mainFrame);
    return window != nullptr ? window->height() : 0;
}

void AppPageViewShell::LaunchConfigTool(int32_t channelNumber) { _app.LaunchConfigTool(channelNumber, 0); }

void AppPageViewShell::AcknowledgeSelectedChannel()
{
    AcknowledgeRequests* acknowledge = _app.GetServices().acknowledge;
    // Channel 0: the channel page's selection.
    if (acknowledge != nullptr && acknowledge->CanAcknowledge())
        acknowledge->AcknowledgeChannelRemote(0, kMenuAcknowledgeMask);
}

void AppPageViewShell::LaunchMimicEditor(const std::filesystem::path& page) { _app.LaunchMimicEditor(page); }
