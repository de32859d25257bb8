#pragma once

#include "app/desktop/IPasswordPrompt.h"

#include <cstdint>

// Whether the operator may edit the page and group positions: the
// configuration database check and the password of a protected action.
// GUI thread.
class IChooserAccess {
public:
    virtual ~IChooserAccess() = default;
    // The configuration database may be edited.
    virtual bool CheckConfigDatabase() = 0;
    // The password dialog for a protected action.
    virtual PasswordAnswer AskPassword(int32_t action) = 0;
    // The application's not-allowed message.
    virtual void ShowNotAllowed() = 0;
};
