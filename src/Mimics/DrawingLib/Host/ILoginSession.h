#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// The operator's login as the page engine sees it: who is logged in, with
// which roles and level, the idle logout, and the operator log of the
// actions that elements run. A lower level has more rights; -1 is the
// auto-login level. GUI thread only.
class ILoginSession {
public:
    // Logs out first. With both texts given they are checked as stored
    // credentials; with either missing the login dialog asks. True when an
    // operator is logged in afterwards.
    virtual bool Login(const StringBuffer* userName, const StringBuffer* password) = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() = 0;
    // The logged-in (or last) user's name, "----" before anyone logged in.
    virtual StringBuffer GetUserName() = 0;
    virtual void SetIdleLogoutSeconds(int32_t seconds) = 0;
    // Seconds left before the idle logout while a user is logged in, else 0.
    virtual uint32_t GetRemainingSeconds() = 0;
    // Whether the logged-in user has the role; false while nobody is logged in.
    virtual bool HasRole(uint32_t roleId) = 0;
    // One operator-log record of the current user.
    virtual void AddToOperatorLog(const StringBuffer& description, int32_t logCategory) = 0;
    // The logged-in level, 0 while nobody is logged in.
    virtual int32_t GetLoginState() = 0;

protected:
    ~ILoginSession() = default;
};

} // namespace Drawing
