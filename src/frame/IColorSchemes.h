#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The named colour schemes and the dimming that selects one. GUI thread.
class IColorSchemes {
public:
    virtual ~IColorSchemes() = default;
    // The scheme index in use and the number of schemes.
    virtual int32_t CurrentIndex() const = 0;
    virtual int32_t Count() const = 0;
    // The schemes' names in the operator's language.
    virtual std::vector<std::u16string> Names() const = 0;
};
