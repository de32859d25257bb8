#pragma once

#include "SystemUtilities/IniValue.h"

#include <cstdint>
#include <string>
#include <vector>

// The named colour schemes and the dimming that selects one. GUI thread.
class IColorSchemes {
public:
    virtual ~IColorSchemes() = default;
    // The store's index in use and its number of schemes.
    virtual int32_t CurrentIndex() const = 0;
    virtual int32_t Count() const = 0;
    // The store holds the tinted schemes: the operator's numbers differ from
    // its indices (SchemeIndex).
    virtual bool TintedSchemes() const = 0;
    // The schemes' names in the operator's language.
    virtual std::vector<std::u16string> Names() const = 0;
    // Makes the index current and reloads the configuration tables.
    virtual void Select(int32_t index) = 0;
    // DIMMING as the station INI holds it now: another screen instance may
    // have written it since start-up. Unreadable while the file cannot be read.
    virtual IniValue<int32_t> ReadDimming() const = 0;
    // DIMMING into this INI and the running screen instances' INIs.
    virtual void WriteDimming(int32_t value) = 0;
    virtual void ReapplySystemColors() = 0;
};
