#pragma once

#include "app/desktop/IPasswordPrompt.h"

class CZentavialApp;
class IDialogParent;

namespace platform {
class IMessageBox;
}

// The program's password prompt: the dialog over the application's server
// connection and texts. GUI thread.
class AppPasswordPrompt : public IPasswordPrompt {
public:
    // parent gives the window the dialog belongs to; all three outlive the prompt.
    AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent);

    bool Ask(int32_t accessIndex, bool& refusalShown) override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    const IDialogParent& _parent;
};
