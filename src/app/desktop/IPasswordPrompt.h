#pragma once

#include <cstdint>

// What the password dialog was opened with: a protected action, whose
// required level comes from the servers' table, or the required level itself.
enum class PasswordMode : int32_t { Level = 0, Action = 1 };

// How the password dialog ended.
struct PasswordAnswer {
    static constexpr int32_t kNoLevel = 1000;
    static constexpr int32_t kAutoLoginLevel = -1;

    bool accepted = false;
    // False only when OK found no user with the typed name and password: the
    // caller then shows "Wrong Password!"; a plain cancel leaves it true.
    bool userFound = true;
    // The accepted user's level (lower has more rights), kAutoLoginLevel under
    // auto-login, kNoLevel when nobody was accepted.
    int32_t level = kNoLevel;
    // The program's end closed the dialog before anyone answered it: nothing
    // was refused.
    bool closedByQuit = false;

    // Where there is no dialog to ask: refused, as if nobody was found.
    static constexpr PasswordAnswer WithoutDialog() { return PasswordAnswer{false, false, kNoLevel}; }
};

// The operator's password dialog of protected actions and protected page
// elements. GUI thread.
class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    // Action mode: value is a protected action 0..25; level mode: the level.
    virtual PasswordAnswer Ask(int32_t value, PasswordMode mode) = 0;
    // "Wrong Password!" (text 10803) for a caller without a message box of its own.
    virtual void ShowWrongPassword() = 0;
};
