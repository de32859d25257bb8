#pragma once

#include "dialogs/IUserLoginPrompt.h"
#include "main/wiring/AppRightsDialogServices.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The login session's login dialog over the application's users, texts and
// station settings. GUI thread.
class AppUserLoginPrompt : public IUserLoginPrompt {
public:
    // Both outlive the prompt.
    AppUserLoginPrompt(CZentavialApp& app, platform::IMessageBox& messageBox);

    bool Ask(ILoggedInUserSink& session, int32_t& level) override;

private:
    AppRightsDialogServices _services;
};
