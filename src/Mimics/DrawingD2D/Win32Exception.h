#pragma once

#include "Mimics/DrawingLib/ObjectModel/Exception.h"

#include <cstdint>

namespace Drawing::Windows {

// A page-engine failure named by a system error code; the message is the
// system's text for the code (empty for 0 or an unknown code).
class Win32Exception : public Exception {
public:
    explicit Win32Exception(uint32_t code);
};

} // namespace Drawing::Windows
