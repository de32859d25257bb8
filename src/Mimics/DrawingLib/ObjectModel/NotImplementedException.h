#pragma once

#include "Mimics/DrawingLib/ObjectModel/Exception.h"

namespace Drawing {

// Thrown where an enumeration value has no implementation.
class NotImplementedException : public Exception {
public:
    NotImplementedException();
};

} // namespace Drawing
