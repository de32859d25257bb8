#pragma once

#include <cstdint>

// The operator's password dialog for one access index (the user table's
// required levels). GUI thread.
class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    // True when a user with the level was accepted. refusalShown tells
    // whether the dialog itself already told the operator of a refusal.
    virtual bool Ask(int32_t accessIndex, bool& refusalShown) = 0;
};
