#pragma once

#include <cstdint>

namespace Drawing {

// One row of an enumeration's name table; a table ends with a null name.
struct EnumNameValuePair {
    const char16_t* name;
    int32_t value;
};

} // namespace Drawing
