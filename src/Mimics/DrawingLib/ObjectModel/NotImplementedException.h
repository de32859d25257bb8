#pragma once

#include "Mimics/DrawingLib/ObjectModel/Exception.h"

namespace Drawing {

// Thrown where an enumeration value has no implementation.
class NotImplementedException : public Exception {
public:
    NotImplementedException();
    // The thrower's own words for what it does not handle.
    explicit NotImplementedException(const char16_t* message);
};

} // namespace Drawing
