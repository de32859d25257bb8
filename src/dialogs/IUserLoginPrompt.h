#pragma once

#include <cstdint>

class ILoggedInUserSink;

// The modal login dialog of the login session. GUI thread.
class IUserLoginPrompt {
public:
    virtual ~IUserLoginPrompt() = default;
    // True when the dialog ended with OK; the sink then holds the user when
    // one was found, and level the level the user table gave.
    virtual bool Ask(ILoggedInUserSink& session, int32_t& level) = 0;
};
