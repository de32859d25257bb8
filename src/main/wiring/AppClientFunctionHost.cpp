/*
 * Carries out what the client functions ask of the running program, mostly by passing the call to
 * the main frame, the lifecycle's settings or the server connection. The object registers itself
 * as the functions' host when built and withdraws when destroyed. Page changes are queued on the
 * event loop, while the other calls act at once. The lifecycle and the started services are looked
 * up per call, and where they are absent the answer falls back to false, a default or no action.
 */
#include "main/wiring/AppClientFunctionHost.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CVariable.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/functions/ClientFunctions.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "platform/IMessageBox.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <utility>

AppClientFunctionHost::AppClientFunctionHost(CZentavialApp& app, CMainFrame& frame, platform::IMessageBox& messageBox,
                                             std::function<CMimicView*()> activeOlderView)
    : _app(app)
    , _frame(frame)
    , _messageBox(messageBox)
    , _activeOlderView(std::move(activeOlderView))
{
    ClientFunctions::SetHost(this);
}

AppClientFunctionHost::~AppClientFunctionHost()
{
    // Another host may have been set since this one was built; only its own registration is
    // cleared, so the later host stays in place.
    if (ClientFunctions::Host() == this)
        ClientFunctions::SetHost(nullptr);
}

bool AppClientFunctionHost::ExecuteKeyFunction(int32_t action)
{
    _frame.ExecuteKeyFunction(action);
    // The answer is true for every action and so tells nothing of what the frame did with it.
    return true;
}

void AppClientFunctionHost::ShowOrReloadMimic(int32_t number)
{
    // The zero timer runs the call from the event loop, after the current handler has returned.
    // The lambda holds the frame, not this host, so the host may be gone by then; a destroyed
    // frame makes it do nothing.
    QPointer<CMainFrame> frame(&_frame);
    QTimer::singleShot(0, &_frame, [frame, number] {
        if (frame != nullptr)
            frame->ShowOrReloadMimic(number);
    });
}

void AppClientFunctionHost::DisplayPage(int32_t page, bool startFlag)
{
    // A key's own events finish before the page changes.
    QPointer<CMainFrame> frame(&_frame);
    QTimer::singleShot(0, &_frame, [frame, page, startFlag] {
        if (frame != nullptr)
            frame->DisplayPage(page, startFlag);
    });
}

void AppClientFunctionHost::ShowSystemInformationDialog() { _frame.OnSystemInformation(); }

void AppClientFunctionHost::ShowMessage(const std::u16string& text) { _messageBox.Show(text, platform::kMbOk); }

bool AppClientFunctionHost::UseKeyAssignAlways() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr && lifecycle->Settings().useKeyAssignAlways != 0;
}

bool AppClientFunctionHost::CheckViewAccess(bool showMessages)
{
    // Both an unset function and a null view mean that no older page is shown, and access is then
    // denied without a message from here.
    CMimicView* view = _activeOlderView ? _activeOlderView() : nullptr;
    return view != nullptr && view->CheckControlAccess(showMessages);
}

bool AppClientFunctionHost::SelectedChannel(int32_t& channel) const
{
    const ChangeValueSelection& selection = _app.GetChangeValueSelection();
    // Channel 0 counts as no selection even while the selection is active. On false the caller's
    // channel keeps its value.
    if (!selection.active || selection.channel == 0)
        return false;
    channel = selection.channel;
    return true;
}

bool AppClientFunctionHost::ChangeChannelValue(int32_t channel, double value, int32_t operation,
                                               std::u16string& operationText)
{
    CVariable variable;
    variable.channelNumber = channel;
    variable.value = value;
    variable.operation = operation;
    // The text is taken before the change is executed, so the caller has it for a failed change as
    // well.
    operationText = variable.GetOperationText();
    CMOClientEditorInterface facade;
    return variable.Execute(facade);
}

IClientFunctionHost::EasPermissions AppClientFunctionHost::Permissions() const
{
    // Fields that cannot be looked up keep the defaults of EasPermissions: the state without
    // started services, the station's permissions without a lifecycle.
    EasPermissions permissions;
    // The select function's setting names the state it may act in: 0
    // attended, 1 unattended.
    if (const CZentavialApp::Services* started = _app.Started())
        permissions.easState = started->eas.IsUnattended() ? 1 : 0;
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle == nullptr)
        return permissions;
    const StationSettings& settings = lifecycle->Settings();
    permissions.allowSelection = settings.allowSelection;
    permissions.allowCall = settings.allowCall;
    permissions.callFrom = settings.callFrom;
    permissions.allowSetAttended = settings.allowSetAtt;
    permissions.acceptUnattended = settings.acceptUnattended;
    permissions.allowSelectFunctionEas = settings.allowSelFunctionEas;
    return permissions;
}

void AppClientFunctionHost::ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Without a lifecycle or a connection the command is dropped, and the caller is not told.
    if (CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr)
        connection->ForceCommand(command, firstArgument, secondArgument);
}

void AppClientFunctionHost::RecalcLayout() { _frame.RecalcLayout(); }

IDesktopWindows* AppClientFunctionHost::DesktopWindows()
{
    // Only where this program itself is a window of an X11 session.
    return QGuiApplication::platformName() == QLatin1String("xcb") ? &_desktop : nullptr;
}

IDesktopWindows::Rect AppClientFunctionHost::WorkingArea() const
{
    const QRect frame = _frame.geometry();
    // A bar that is missing or hidden takes no height from the working area.
    const auto shownHeight = [](const QWidget* bar) { return bar != nullptr && bar->isVisible() ? bar->height() : 0; };
    const int top = shownHeight(_frame.GetStatusBar());
    const int bottom = shownHeight(_frame.GetBottomBar()) + shownHeight(_frame.GetBottomAlarmLine());
    // Right and bottom lie one past the last pixel, as they are left plus width and top plus
    // height. A frame at 0,0 of 1920 by 1080 with a status bar of 40, a bottom bar of 60 and an
    // alarm line of 20 gives 0, 40, 1920, 1000.
    return IDesktopWindows::Rect{frame.left(), frame.top() + top, frame.left() + frame.width(),
                                 frame.top() + frame.height() - bottom};
}
