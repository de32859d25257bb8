#pragma once

#include "app/desktop/IPasswordPrompt.h"
#include "main/wiring/AppRightsDialogServices.h"

class CZentavialApp;
class IDialogParent;

namespace platform {
class IMessageBox;
}

// The program's password prompt: the password dialog over the application's
// users, texts and station settings. GUI thread.
class AppPasswordPrompt : public IPasswordPrompt {
public:
    // parent gives the window the dialog belongs to; all three outlive the prompt.
    AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent);

    PasswordAnswer Ask(int32_t value, PasswordMode mode) override;
    void ShowWrongPassword() override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    const IDialogParent& _parent;
    AppRightsDialogServices _services;
};
