/*
 * Answers password questions at once with a refusal and no level, so a test never waits for an
 * operator.
 */
#pragma once

#include "app/desktop/IPasswordPrompt.h"

#include <cstdint>

// Every password question is cancelled.
class RefusingPasswordPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        return PasswordAnswer{false, false, PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
};
