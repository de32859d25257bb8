/*
 * Builds the login session from the application's users, operator log and tick source, and keeps
 * it registered with the application from construction to destruction.
 */
#include "main/wiring/AppLoginSession.h"

#include "app/CZentavialApp.h"

AppLoginSession::AppLoginSession(CZentavialApp& app, platform::IMessageBox& messageBox, IUserLoginPrompt* prompt)
    : _app(app)
    , _users(app)
    , _operatorLog(app)
    , _session(Drawing::Windows::LoginSession::Services{.users = _users,
                                                        .prompt = prompt,
                                                        .operatorLog = _operatorLog,
                                                        .messageBox = messageBox,
                                                        .oneSecondTicks = app.GetOneSecondTickEventSource()})
{
    _app.SetLoginSession(&_session);
}

// Withdraws the pointer first, because _session is destroyed only after this body has run.
AppLoginSession::~AppLoginSession() { _app.SetLoginSession(nullptr); }
