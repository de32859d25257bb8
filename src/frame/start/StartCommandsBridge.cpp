/*
 * Adapts the main frame, the start work and the application's services to the narrow interfaces
 * that the connection, server and message handlers expect. Most calls pass straight through. The
 * others add a rule the handlers rely on, such as a neutral answer when the page display or the
 * settings are absent, or holding back an alarm during start-up. It keeps no state of its own
 * beyond its references.
 */
#include "frame/start/StartCommandsBridge.h"

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "app/station/StationSettings.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IChannelValues.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IStartCommandTarget.h"
#include "frame/start/IStartWork.h"
#include "platform/IMessageBox.h"

// Runs while the start work is still being constructed, so it only stores the references. Copying
// the services copies references, not the services themselves.
StartCommandsBridge::StartCommandsBridge(IStartCommandTarget& frame, IStartWork& start,
                                         const StartCommandServices& services)
    : _frame(frame)
    , _start(start)
    , _services(services)
{}

bool StartCommandsBridge::FirstTickPending() const { return _frame.IsFirstTickPending(); }

void StartCommandsBridge::RunLayout() { _frame.RecalcLayout(); }

// Acts only when a current or older page is active, so another kind of view is not replaced by a
// page. Without a page display it asks the frame for page 0.
void StartCommandsBridge::RedisplayLastPage()
{
    const CZentavialView::ViewKind kind = _frame.ActiveViewKind();
    if (kind != CZentavialView::ViewKind::CurrentPage && kind != CZentavialView::ViewKind::OlderPage)
        return;
    const PageDisplay* display = _frame.GetPageDisplay();
    _frame.DisplayPage(display != nullptr ? display->GetLastPage() : 0, false);
}

// A missing page display counts as not using the local list.
bool StartCommandsBridge::UsingLocalPageList() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    return display != nullptr && display->IsUsingLocalPageList();
}

void StartCommandsBridge::UseLocalPageList(bool use)
{
    if (PageDisplay* display = _frame.GetPageDisplay())
        display->SetUseLocalPageList(use);
}

int32_t StartCommandsBridge::ConnectionState() const { return _frame.ConnectionState(); }

void StartCommandsBridge::SetConnectionState(int32_t state) { _frame.SetConnectionState(state); }

std::u16string StartCommandsBridge::Text(int32_t textId) const { return _frame.GetCaption(textId); }

// The alarm is dropped, not postponed, while the services are not enabled; nothing here raises it
// later.
void StartCommandsBridge::RaisePanelPcAlarm()
{
    if (_start.ServicesEnabled())
        _services.servers.RaisePanelPcAlarm();
}

// Only an explicit yes gives true; any other result of the box counts as no.
bool StartCommandsBridge::AskYesNo(const std::u16string& text)
{
    return _services.messageBox.Show(text, platform::kMbYesNo | platform::kMbIconError) == platform::kIdYes;
}

void StartCommandsBridge::ReadDeskKeyboardSection(int32_t server) { _services.servers.ReadDeskKeyboardSection(server); }

void StartCommandsBridge::RunTimerPart4() { _frame.HandleTimerPart4(); }

// The drawing application may not exist yet or any more, and then there are no held controls to
// end.
void StartCommandsBridge::EndHeldControls()
{
    if (Drawing::Application != nullptr)
        Drawing::Application->GetHeldControls().EndAll();
}

void StartCommandsBridge::RestartActiveOlderPage() { _frame.RestartActiveOlderPage(); }

// Channel 0 means none: the server selection reads only channels above 0, so absent settings turn
// the switch channel off. StatusChannel follows the same rule.
int32_t StartCommandsBridge::SwitchChannel() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? settings->independentServersSwitchChannel : 0;
}

int32_t StartCommandsBridge::StatusChannel() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? settings->independentServersStatusChannel : 0;
}

bool StartCommandsBridge::ReadChannelInt(int32_t channel, int32_t& value)
{
    return _services.channels.ReadChannelInt(channel, value);
}

// The server number arrives as a double, which holds every int32_t exactly, so the status channel
// reads back equal to what was written.
bool StartCommandsBridge::SetChannelData(int32_t channel, double value)
{
    return _services.channels.WriteChannelValue(channel, value);
}

// Whether a page was selected is not passed on, because the host interface returns nothing.
void StartCommandsBridge::RunStartSwitches(const std::string& text) { _start.RunStartSwitches(text); }

void StartCommandsBridge::StartEditedPageCountdown() { _start.StartEditedPageCountdown(); }

// With no settings this is 0, which makes the message handler ignore the mouse-move switch.
int32_t StartCommandsBridge::MouseMoveChannel() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? settings->checkMouseMoveChannel : 0;
}

void StartCommandsBridge::Log(const std::string& text) { _services.log.LogInformation(text); }
