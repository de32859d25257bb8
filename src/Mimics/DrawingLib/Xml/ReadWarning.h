#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// Something in a file that could not be applied; reading went on.
struct ReadWarning {
    uint32_t line = 0;
    uint32_t column = 0;
    StringBuffer message;
};

} // namespace Drawing
