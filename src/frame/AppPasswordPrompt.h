#pragma once

#include "app/IPasswordPrompt.h"

#include <functional>

class CZentavialApp;
class QWidget;

namespace platform {
class IMessageBox;
}

// The program's password prompt: the dialog over the application's server
// connection and texts. GUI thread.
class AppPasswordPrompt : public IPasswordPrompt {
public:
    // parent gives the window the dialog belongs to (may answer null).
    AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, std::function<QWidget*()> parent = {});

    bool Ask(int32_t accessIndex, bool& refusalShown) override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    std::function<QWidget*()> _parent;
};
