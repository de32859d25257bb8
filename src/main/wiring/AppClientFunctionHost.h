#pragma once

#include "app/desktop/X11DesktopWindows.h"
#include "app/functions/IClientFunctionHost.h"

#include <functional>

class CMainFrame;
class CMimicView;
class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The client functions' host over the running program: the main frame,
// its active older page view, the server and the station's settings. Set
// while the main frame lives.
class AppClientFunctionHost : public IClientFunctionHost {
public:
    // activeOlderView: the older page view shown, or null.
    AppClientFunctionHost(CZentavialApp& app, CMainFrame& frame, platform::IMessageBox& messageBox,
                          std::function<CMimicView*()> activeOlderView);
    ~AppClientFunctionHost() override;

    bool ExecuteKeyFunction(int32_t action) override;
    void ShowOrReloadMimic(int32_t number) override;
    void DisplayPage(int32_t page, bool startFlag) override;
    void ShowSystemInformationDialog() override;
    void ShowMessage(const std::u16string& text) override;
    bool UseKeyAssignAlways() const override;
    bool CheckViewAccess(bool showMessages) override;
    bool SelectedChannel(int32_t& channel) const override;
    bool ChangeChannelValue(int32_t channel, double value, int32_t operation, std::u16string& operationText) override;
    EasPermissions Permissions() const override;
    void ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) override;
    void RecalcLayout() override;
    // The X11 session's windows; null on any other desktop.
    IDesktopWindows* DesktopWindows() override;
    IDesktopWindows::Rect WorkingArea() const override;

private:
    CZentavialApp& _app;
    CMainFrame& _frame;
    platform::IMessageBox& _messageBox;
    std::function<CMimicView*()> _activeOlderView;
    X11DesktopWindows _desktop;
};
