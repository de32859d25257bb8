/*
 * Turns what the start and settings handlers ask for into calls on the main frame, on
 * StartCommands and on the application's callbacks in StartCommandServices. Answers are fetched at
 * the moment of the call and not kept here. A callback may be empty: a request then does nothing,
 * and a question is answered with 0, false or an empty text, so the callers need no test of their
 * own. StartCommands owns the bridge, and two of the calls lead back into it.
 */
#include "frame/StartCommandsBridge.h"

#include "app/StationSettings.h"
#include "frame/CMainFrame.h"
#include "frame/PageDisplay.h"
#include "frame/StartCommandServices.h"
#include "frame/StartCommands.h"

StartCommandsBridge::StartCommandsBridge(CMainFrame& frame, StartCommands& start, const StartCommandServices& services)
    : _frame(frame)
    , _start(start)
    , _services(services)
{
}

bool StartCommandsBridge::FirstTickPending() const { return _frame.IsFirstTickPending(); }

void StartCommandsBridge::RunLayout() { _frame.RecalcLayout(); }

void StartCommandsBridge::RedisplayLastPage()
{
    // The view kind decides first: with a view other than the current or older page open, nothing
    // is displayed again.
    const CZentavialView::ViewKind kind = _frame.ActiveViewKind();
    if (kind != CZentavialView::ViewKind::CurrentPage && kind != CZentavialView::ViewKind::OlderPage)
        return;
    const PageDisplay* display = _frame.GetPageDisplay();
    // Without a page display the page asked for is 0.
    _frame.DisplayPage(display != nullptr ? display->GetLastPage() : 0, false);
}

bool StartCommandsBridge::UsingLocalPageList() const
{
    // A frame without a page display counts as not using the local list; UseLocalPageList has no
    // effect then.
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

int32_t StartCommandsBridge::PreferredServer() const
{
    // 0 stands both for a missing callback and for a callback that answers 0; the caller cannot
    // tell them apart.
    return _services.preferredServer ? _services.preferredServer() : 0;
}

void StartCommandsBridge::SetPreferredServer(int32_t server)
{
    if (_services.setPreferredServer)
        _services.setPreferredServer(server);
}

bool StartCommandsBridge::HasLocalServer() const { return _services.hasLocalServer && _services.hasLocalServer(); }

std::u16string StartCommandsBridge::ServerAddress(int32_t slot) const
{
    return _services.serverAddress ? _services.serverAddress(slot) : std::u16string();
}

void StartCommandsBridge::RaisePanelPcAlarm()
{
    if (_services.raisePanelPcAlarm)
        _services.raisePanelPcAlarm();
}

bool StartCommandsBridge::AskYesNo(const std::u16string& text)
{
    // With no callback to ask, the answer is no.
    return _services.askYesNo && _services.askYesNo(text);
}

void StartCommandsBridge::ReadDeskKeyboardSection(int32_t server)
{
    if (_services.readDeskKeyboardSection)
        _services.readDeskKeyboardSection(server);
}

void StartCommandsBridge::RunTimerPart4() { _frame.HandleTimerPart4(); }

// The channel numbers are read from the frame's settings at each call, so no copy here can go
// stale.
int32_t StartCommandsBridge::SwitchChannel() const { return _frame.GetSettings().independentServersSwitchChannel; }

int32_t StartCommandsBridge::StatusChannel() const { return _frame.GetSettings().independentServersStatusChannel; }

bool StartCommandsBridge::ReadChannelInt(int32_t channel, int32_t& value)
{
    // value is not written when the callback is missing, so the caller may use it only after a
    // true result.
    const auto& read = _frame.GetServices().readChannelInt;
    return read && read(channel, value);
}

bool StartCommandsBridge::SetChannelData(int32_t channel, double value)
{
    return _services.setChannelData && _services.setChannelData(channel, value);
}

// Hands the text back to the owner, so these switches run through the same code as those of the
// command line and the command channel.
void StartCommandsBridge::RunStartSwitches(const std::string& text) { _start.RunStartSwitches(text); }

void StartCommandsBridge::StartEditedPageCountdown()
{
    // The count begins at 1000 because 0 means that the configuration tool does not run.
    _start.SetEditedPageCountdown(StartCommands::kEditedPageCountdownStartMs);
}

int64_t StartCommandsBridge::ConfigToolProcessId() const
{
    return _services.configToolProcessId ? _services.configToolProcessId() : 0;
}

void StartCommandsBridge::ForgetConfigTool()
{
    if (_services.forgetConfigTool)
        _services.forgetConfigTool();
}

void StartCommandsBridge::LockConfig()
{
    if (_services.lockConfig)
        _services.lockConfig();
}

void StartCommandsBridge::UnlockConfig()
{
    if (_services.unlockConfig)
        _services.unlockConfig();
}

int32_t StartCommandsBridge::CheckMouseMoveChannel() const { return _frame.GetSettings().checkMouseMoveChannel; }

bool StartCommandsBridge::MouseMoving() const { return _services.mouseMoving && _services.mouseMoving(); }

void StartCommandsBridge::SetMouseMoving(bool moving)
{
    if (_services.setMouseMoving)
        _services.setMouseMoving(moving);
}

void StartCommandsBridge::MarkMouseMoveChange()
{
    if (_services.markMouseMoveChange)
        _services.markMouseMoveChange();
}

void StartCommandsBridge::Log(const std::string& text)
{
    if (_services.log)
        _services.log(text);
}
