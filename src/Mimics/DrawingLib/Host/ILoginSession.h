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

protected:
    ~ILoginSession() = default;
};

} // namespace Drawing
