#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// The operator's login as the page engine sees it: the operator log of the
// actions that elements run, and the level the permission check reads.
// GUI thread only.
class ILoginSession {
public:
    // One operator-log record of the logged-in user (or "----").
    virtual void AddToOperatorLog(const StringBuffer& description, int32_t logCategory) = 0;
    // The logged-in level; -1 counts as unrestricted.
    virtual int32_t GetLoginState() = 0;
    // The logged-in user's name, "----" while nobody is logged in.
    virtual StringBuffer GetUserName() = 0;
    // Seconds left before the idle logout while a user is logged in, else 0.
    virtual uint32_t GetRemainingSeconds() = 0;
    // Whether the logged-in user has the role; false while nobody is logged in.
    virtual bool HasRole(uint32_t roleId) = 0;

protected:
    ~ILoginSession() = default;
};

} // namespace Drawing
