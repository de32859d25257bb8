#pragma once

#include "SystemUtilities/IniValue.h"

#include <cstdint>
#include <string>
#include <string_view>

// The station INI as the Client Properties pages write it. GUI thread.
class IProfileWriter {
public:
    virtual ~IProfileWriter() = default;
    // False when the write failed; the writer logs it and keeps the key for
    // the one notice after saving.
    virtual bool WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value) = 0;
    virtual bool WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value) = 0;
    // Only the Dimming page's colour records read through this; the default
    // is written back for a missing key only.
    virtual IniValue<std::string> GetProfileStringDefault(std::string_view section, std::string_view key,
                                                          std::string defaultValue)
        = 0;
};
