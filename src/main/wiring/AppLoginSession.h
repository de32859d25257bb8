#pragma once

#include "dialogs/LoginSession.h"
#include "main/wiring/AppOperatorLogSender.h"
#include "main/wiring/AppUserDirectory.h"

class CZentavialApp;
class IUserLoginPrompt;

namespace platform {
class IMessageBox;
}

// The pages' login session over the application's IO servers and one-second
// tick, handed to the application while this object lives. GUI thread.
class AppLoginSession {
public:
    // app and messageBox outlive this object; prompt may be null (every
    // login that asks for the dialog is then refused).
    AppLoginSession(CZentavialApp& app, platform::IMessageBox& messageBox, IUserLoginPrompt* prompt);
    ~AppLoginSession();
    AppLoginSession(const AppLoginSession&) = delete;
    AppLoginSession& operator=(const AppLoginSession&) = delete;

    Drawing::Windows::LoginSession& Session() { return _session; }

private:
    CZentavialApp& _app;
    AppUserDirectory _users;
    AppOperatorLogSender _operatorLog;
    Drawing::Windows::LoginSession _session;
};
