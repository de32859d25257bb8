#pragma once

#include "app/station/ITextItems.h"
#include "dialogs/IDialogStation.h"
#include "dialogs/RightsDialogServices.h"
#include "main/wiring/AppUserDirectory.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// What the password and login dialogs read of the application: its users,
// texts and station settings, each looked up when asked. GUI thread.
class AppRightsDialogServices final : public IDialogStation, public ITextItems {
public:
    // Both outlive this object.
    AppRightsDialogServices(CZentavialApp& app, platform::IMessageBox& messageBox);

    RightsDialogServices Services() { return {_users, *this, *this, _messageBox}; }

    bool IsAutoLoginMarked() const override;
    int32_t RefreshTimeMs() const override;
    int32_t UseAltLanguage() const override;
    platform::LogFont AltLanguageFont() const override;
    int32_t LogPixels() const override;
    // The application's text, else the built-in one before its table exists.
    std::u16string TextItem(int32_t textId) const override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    AppUserDirectory _users;
};
