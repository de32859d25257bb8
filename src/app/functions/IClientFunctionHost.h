#pragma once

#include "app/desktop/IDesktopWindows.h"

#include <cstdint>
#include <string>

// What the client's functions need of the running program: the main frame,
// the active older page view, the server, the station's permissions and
// the operator's messages. The program sets one (ClientFunctions::SetHost);
// without one the functions are not possible. GUI thread.
class IClientFunctionHost {
public:
    struct EasPermissions {
        int32_t allowSelection = 0;
        int32_t allowCall = 0;
        int32_t callFrom = 0;
        int32_t allowSetAttended = 0;
        int32_t acceptUnattended = 0;
        int32_t allowSelectFunctionEas = 0;
        // The application's EAS state byte.
        int32_t easState = 0;
    };

    virtual ~IClientFunctionHost() = default;

    // False without a main frame.
    virtual bool ExecuteKeyFunction(int32_t action) = 0;
    virtual void ShowOrReloadMimic(int32_t number) = 0;
    virtual void DisplayPage(int32_t page, bool startFlag) = 0;
    // The system information window (its password first), or raised when open.
    virtual void ShowSystemInformationDialog() = 0;
    // A standard message box with OK.
    virtual void ShowMessage(const std::u16string& text) = 0;

    // [Settings] USEKEYASSIGNALWAYS.
    virtual bool UseKeyAssignAlways() const = 0;
    // The active older page view's control-access check; false without one.
    virtual bool CheckViewAccess(bool showMessages) = 0;
    // The older page view's selected channel for the change-value function;
    // false when none is selected.
    virtual bool SelectedChannel(int32_t& channel) const = 0;
    // Writes through the channel operation; operationText tells what was
    // tried. True when a server took the write.
    virtual bool ChangeChannelValue(int32_t channel, double value, int32_t operation, std::u16string& operationText)
        = 0;

    virtual EasPermissions Permissions() const = 0;
    virtual void ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) = 0;

    // The main frame's re-layout with its active child re-activated.
    virtual void RecalcLayout() = 0;
    // Other programs' windows on this desktop; null where none can be reached.
    virtual IDesktopWindows* DesktopWindows() = 0;
    // The main frame's rectangle less its top bar and its two bottom bars,
    // on the screen.
    virtual IDesktopWindows::Rect WorkingArea() const = 0;
};
